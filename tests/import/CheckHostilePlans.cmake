# cmake -DIMPORT=flarvik-import -DWORK=dir -P CheckHostilePlans.cmake
# The program on pictures that once ended it without a word or read past
# them: an SVG with a room label is read; an SVG that refers to itself, a
# picture format the import does not read, a FIFO and a scale that asks for
# more cells than an int holds are refused with exit status 1 and one line,
# and no board is written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(start "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 200 120'><rect x='10' y='10' width='180' height='100' fill='none' stroke='black' stroke-width='4'/>")
file(WRITE ${WORK}/labelled.svg "${start}<text x='40' y='60'>Kuchnia</text></svg>")
file(WRITE ${WORK}/self.svg "${start}<image width='50' height='50' xlink:href='self.svg'/></svg>")
file(WRITE ${WORK}/plan.ppm "P3\n2 2\n255\n0 0 0 255 255 255 255 255 255 0 0 0\n")
execute_process(COMMAND mkfifo ${WORK}/fifo.png RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()

execute_process(COMMAND ${IMPORT} ${WORK}/labelled.svg -o ${WORK}/labelled.txt TIMEOUT 60
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^${WORK}/labelled.txt: [0-9]+ x [0-9]+ cells, ")
  message(FATAL_ERROR "labelled.svg: exit ${status}, stderr \"${err}\", stdout \"${out}\"")
endif()
message(STATUS "labelled.svg: ${out}")

foreach(case "self.svg" "plan.ppm" "fifo.png" "labelled.svg --cell-size 1e-9 --scale 1")
  separate_arguments(args UNIX_COMMAND "${case}")
  list(POP_FRONT args picture)
  execute_process(COMMAND ${IMPORT} ${WORK}/${picture} ${args} -o ${WORK}/bad.txt TIMEOUT 60
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT status EQUAL 1 OR NOT lines EQUAL 1 OR NOT err MATCHES "^flarvik-import: [^\n]*${picture}" OR NOT out STREQUAL ""
     OR err MATCHES "-2147483648")
    message(FATAL_ERROR "${case}: exit ${status}, stderr \"${err}\", stdout \"${out}\"")
  endif()
  if(EXISTS ${WORK}/bad.txt)
    message(FATAL_ERROR "${case}: a board was written")
  endif()
  message(STATUS "${case}: ${err}")
endforeach()
