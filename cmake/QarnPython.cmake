# The Python module qarnpy is built for one interpreter, /usr/bin/python3
# unless QARN_PYTHON_EXECUTABLE names another: the first python3 on PATH may
# be one that cannot see the system's packages. QARN_BUILD_PYTHON is on by
# default when that interpreter and pybind11 are found.
set(QARN_PYTHON_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Interpreter the module qarnpy is built for")

set(qarn_python_found OFF)
if(EXISTS ${QARN_PYTHON_EXECUTABLE})
  # pybind11's interpreter search takes this one.
  set(PYTHON_EXECUTABLE ${QARN_PYTHON_EXECUTABLE} CACHE FILEPATH "" FORCE)
  find_package(pybind11 2.10 CONFIG QUIET)
  if(pybind11_FOUND)
    set(qarn_python_found ON)
  endif()
endif()
option(QARN_BUILD_PYTHON "Build the Python module qarnpy" ${qarn_python_found})
if(QARN_BUILD_PYTHON AND NOT qarn_python_found)
  message(FATAL_ERROR "QARN_BUILD_PYTHON needs pybind11 and ${QARN_PYTHON_EXECUTABLE}")
endif()
