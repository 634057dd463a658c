# Installs the build tree into a fresh prefix, checks that the installed
# headers and package name nothing of the core, fmt or zlib, then configures,
# builds and runs the outside project in consumer/ against that prefix. The
# consumer asks for C++14 and catches the library's exception type.
# Arguments: QARN_BUILD_DIR, QARN_CONSUMER_DIR, QARN_WORK_DIR, QARN_CXX_COMPILER.
set(prefix ${QARN_WORK_DIR}/prefix)
file(REMOVE_RECURSE ${QARN_WORK_DIR})

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step("install" ${CMAKE_COMMAND} --install ${QARN_BUILD_DIR} --prefix ${prefix})

# Installed headers include only standard headers and each other.
file(GLOB_RECURSE headers ${prefix}/include/*)
if(NOT headers)
  message(FATAL_ERROR "no headers installed under ${prefix}/include")
endif()
foreach(header ${headers})
  file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"qarn/[A-Za-z]+\\.h\"")
      string(REGEX REPLACE ".*\"(qarn/[A-Za-z]+\\.h)\".*" "\\1" included "${line}")
      if(NOT EXISTS ${prefix}/include/${included})
        message(FATAL_ERROR "${header} includes ${included}, which is not installed")
      endif()
    elseif(NOT line MATCHES "#[ \t]*include[ \t]*<[a-z_]+>")
      message(FATAL_ERROR "${header} includes something outside the public headers: ${line}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE package_files ${prefix}/*/cmake/qarn/*.cmake)
foreach(file ${package_files})
  file(READ ${file} text)
  if(text MATCHES "INTERFACE_LINK_LIBRARIES|/src/Core|/src/api")
    message(FATAL_ERROR "${file} names a private dependency or a source directory")
  endif()
endforeach()

run_step("consumer configure" ${CMAKE_COMMAND} -S ${QARN_CONSUMER_DIR} -B ${QARN_WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${QARN_CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release)
run_step("consumer build" ${CMAKE_COMMAND} --build ${QARN_WORK_DIR}/build)
run_step("consumer run" ${QARN_WORK_DIR}/build/qarn_consumer)
string(CONCAT expected "4\n3\n" "6 TypeError: symbol is null\n"
  "3 SyntaxError: unexpected `;`\n" "9 RuntimeError: the model no longer exists\n")
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "consumer printed:\n${step_output}")
endif()
file(REMOVE_RECURSE ${QARN_WORK_DIR})
