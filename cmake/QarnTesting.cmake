# Registering tests with CTest, each with a limit on its time. Every limit
# only catches a hang, and a sanitized build runs several times slower than a
# Release build: each limit, CTest's for a test and a test's own for a case, a
# process or an event it waits for, is its Release value times
# QARN_TIMEOUT_FACTOR. CTest passes the factor to the pytest files in the
# environment variable of that name; C++ tests get it compiled in.
#
# The limit that catches a hang is the one on each case, QARN_CASE_LIMIT, at
# least fifteen times what a case takes beside eight busy processes per core.
# A GoogleTest case that is a CTest test of its own, and any other test that
# is one case (an example, the install test), has it as CTest's limit. A
# CTest test that runs many cases in one process (a pytest file, a whole
# GoogleTest suite) gets it in the environment variable QARN_CASE_LIMIT and
# ends at the first case that runs past it (tests/support/case_limit.py,
# tests/support/CaseHangLimit.cpp). CTest's limit on such a test,
# QARN_MANY_CASES_LIMIT, is far above what a loaded machine makes of it: it
# only ends a test that its cases cannot end, such as one whose output stays
# open in a process it left behind. Every test is given a limit: CTest's own
# for a test without one is ten million seconds.
include(GoogleTest)

if(QARN_SANITIZE OR QARN_SANITIZE_THREAD OR QARN_FUZZ)
  set(QARN_TIMEOUT_FACTOR 5)
else()
  set(QARN_TIMEOUT_FACTOR 1)
endif()

set(QARN_CASE_LIMIT 1800)
set(QARN_MANY_CASES_LIMIT 10800)

# `out` = `seconds`, a limit in a Release build, as this build needs it.
function(qarn_scaled_timeout out seconds)
  math(EXPR scaled "${seconds} * ${QARN_TIMEOUT_FACTOR}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# The tests that take longest, longest first (the whole suites are of
# QARN_TEST_WHOLE_SUITES). A run that has no times of its own yet, as in a
# fresh build, starts them before the others, so that it does not end on one
# of them alone; later runs order the tests by the times CTest measured.
set(QARN_LONGEST_TESTS test_frontend test_instructions writer_checksums
  cli_test_terminal_interrupt test_writers python_test_interrupt_long_calls
  python_test_interrupt)

# CTest's schedule for `test`: a limit of `seconds` in a Release build, and an
# early start if it is one of the longest.
function(qarn_schedule_test test seconds)
  qarn_scaled_timeout(scaled ${seconds})
  set_tests_properties(${test} PROPERTIES TIMEOUT ${scaled})
  list(FIND QARN_LONGEST_TESTS ${test} rank)
  if(rank GREATER -1)
    list(LENGTH QARN_LONGEST_TESTS count)
    math(EXPR cost "(${count} - ${rank}) * 1000")
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endif()
endfunction()

# `test`, which runs many cases in one process: the limit on each case in its
# environment, and CTest's limit on the whole far above.
function(qarn_schedule_cases test)
  qarn_schedule_test(${test} ${QARN_MANY_CASES_LIMIT})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    QARN_CASE_LIMIT=${QARN_CASE_LIMIT} QARN_TIMEOUT_FACTOR=${QARN_TIMEOUT_FACTOR})
endfunction()

# The GoogleTest executable `target` as one CTest test per case, found once
# it is built, or with QARN_TEST_WHOLE_SUITES as one test for the whole suite.
function(qarn_add_gtest target)
  target_compile_definitions(${target} PRIVATE QARN_TIMEOUT_FACTOR=${QARN_TIMEOUT_FACTOR})
  if(QARN_TEST_WHOLE_SUITES)
    add_test(NAME ${target} COMMAND ${target})
    qarn_schedule_cases(${target})
  else()
    qarn_scaled_timeout(timeout ${QARN_CASE_LIMIT})
    qarn_scaled_timeout(discovery_timeout 60)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${discovery_timeout}
      PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()

# One CTest test per pytest file test_*.py of the calling folder, named
# <prefix>_<file>, run by `python` with the variables of ENVIRONMENT
# (NAME=value ...), writing no bytecode, with the limits of a test of many
# cases; the files of EXCLUDE are left out. As tests of their own the files
# run side by side under ctest -j, and a new file is picked up at the next
# build. Each file lists its slowest cases, which CTest's log keeps, to be set
# against the limit on a case.
function(qarn_add_pytest_files prefix python)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT;EXCLUDE")
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.py)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    if(name IN_LIST arg_EXCLUDE)
      continue()
    endif()
    add_test(NAME ${prefix}_${name}
      COMMAND ${python} -m pytest -q -p no:cacheprovider --durations=3 --durations-min=1 ${file})
    set_tests_properties(${prefix}_${name} PROPERTIES ENVIRONMENT
      "${arg_ENVIRONMENT};PYTHONDONTWRITEBYTECODE=1")
    qarn_schedule_cases(${prefix}_${name})
  endforeach()
endfunction()
