# cmake -DPROGRAM=exe -DPAGE=manual.1 -P HelpInManual.cmake
# Every long option that PROGRAM --help lists is described in its manual page
# (there written \-\-name), so that the page cannot fall behind the program.
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: ")
  message(FATAL_ERROR "${PROGRAM} --help: status ${status}, not starting with \"Usage: \"")
endif()
file(READ ${PAGE} page)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  string(REPLACE "-" "\\-" written "${option}")
  string(FIND "${page}" "${written}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${PAGE} does not describe ${option}")
  endif()
endforeach()
message(STATUS "${PAGE} describes ${options}")
