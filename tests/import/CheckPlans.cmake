# cmake -DIMPORT=flarvik-import -DPLANS=examples/plans -DWORK=dir -P CheckPlans.cmake
# Each plan of examples/plans/README.md's table imports to its board, byte
# for byte; a picture that is not one is refused with exit status 1, one
# line on the standard error and no board written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${PLANS}/README.md lines REGEX "^\\| `flarvik-import ")
list(LENGTH lines count)
if(count LESS 2)
  message(FATAL_ERROR "README.md lists ${count} plans")
endif()
foreach(line IN LISTS lines)
  # | `flarvik-import PICTURE OPTIONS... -o BOARD` | ...
  string(REGEX MATCH "`flarvik-import ([^`]*) -o ([^` ]*)`" found "${line}")
  separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
  set(board ${CMAKE_MATCH_2})
  list(POP_FRONT args picture)
  execute_process(COMMAND ${IMPORT} ${PLANS}/${picture} ${args} -o ${WORK}/${board}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${picture}: exit ${status}: ${err}")
  endif()
  if(NOT out MATCHES "^${WORK}/${board}: [0-9]+ x [0-9]+ cells, [0-9]+ walls, [0-9]+ exits? \\([0-9]+ cells?\\)(, [0-9]+ cells? outside the building walled)?(, [0-9]+ doors? led to the frame \\([0-9]+ cells?\\))?\n$")
    message(FATAL_ERROR "${picture}: printed \"${out}\"")
  endif()
  file(READ ${WORK}/${board} got HEX)
  file(READ ${PLANS}/${board} expected HEX)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${picture} imports to another board than ${board}")
  endif()
  message(STATUS "${picture}: ${out}")
endforeach()

# corrupt.png beside this script: a PNG cut short after its header.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/corrupt.png DESTINATION ${WORK})
foreach(bad corrupt.png missing.png)
  execute_process(COMMAND ${IMPORT} ${WORK}/${bad} -o ${WORK}/bad.txt
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT status EQUAL 1 OR NOT lines EQUAL 1 OR NOT err MATCHES "^flarvik-import: " OR NOT out STREQUAL "")
    message(FATAL_ERROR "${bad}: exit ${status}, stderr \"${err}\", stdout \"${out}\"")
  endif()
  if(EXISTS ${WORK}/bad.txt)
    message(FATAL_ERROR "${bad}: a board was written")
  endif()
  message(STATUS "${bad}: ${err}")
endforeach()
