# Runs the host program on the plan model and checks what it prints against
# the solution file the stand-in solver wrote: x and the two rows of
# "capacity" with their bodies, and each row's dual as written in the file.
# Arguments: QARN_PROGRAM, QARN_MODEL, QARN_STANDIN_DIR, QARN_WORK_DIR.
file(REMOVE_RECURSE ${QARN_WORK_DIR})
file(MAKE_DIRECTORY ${QARN_WORK_DIR})
execute_process(COMMAND ${QARN_PROGRAM} ${QARN_MODEL} ${QARN_WORK_DIR} ${QARN_STANDIN_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the host program failed (${status}):\n${output}\n${errors}")
endif()

# The solution file: "Options", the option count and its values, the four
# counts (rows, duals, columns, primals), the duals, then the primals.
file(STRINGS ${QARN_WORK_DIR}/plan.sol lines)
list(FIND lines "Options" options)
if(options EQUAL -1)
  message(FATAL_ERROR "no Options line in plan.sol")
endif()
math(EXPR at "${options} + 1")
list(GET lines ${at} optionCount)
math(EXPR at "${at} + ${optionCount} + 2")
list(GET lines ${at} dualCount)
math(EXPR at "${at} + 3")
set(duals "")
foreach(i RANGE 1 ${dualCount})
  list(GET lines ${at} value)
  list(APPEND duals ${value})
  math(EXPR at "${at} + 1")
endforeach()
list(GET lines ${at} xValue)  # the first column

list(GET duals 0 dual1)
list(GET duals 1 dual2)
set(expected "x = ${xValue}\ncapacity_1: body 4, dual ${dual1}\ncapacity_2: body 4, dual ${dual2}\n")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the host program printed\n${output}\nexpected\n${expected}")
endif()
# The known optimum, so a file the stand-in got wrong cannot pass.
if(NOT output MATCHES "^x = 1\ncapacity_1: body 4, dual 1\ncapacity_2: body 4, dual -?0\n$")
  message(FATAL_ERROR "not the optimum of the plan model:\n${output}")
endif()
file(REMOVE_RECURSE ${QARN_WORK_DIR})
