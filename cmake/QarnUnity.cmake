# Unity builds: a target's sources are compiled in batches of
# QARN_UNITY_BATCH_SIZE files, so the shared headers are parsed once a batch
# instead of once a file. Names at file scope (anonymous namespaces, statics,
# macros) must then be unique across the sources of a target.
#
# A file that defines weak placeholders stays on its own: a real definition in
# the same batch would be a redefinition instead of an override at link time.
#
# GCC takes a batch for a large unit and caps its growth by inlining, so what
# an optimised build inlines would change with whatever files share a batch
# (adding a source moves them all): the cap is lifted, and a batch inlines as
# its files would alone.
option(QARN_UNITY_BUILD "Compile the library and the test suites in batches of sources" ON)
set(QARN_UNITY_BATCH_SIZE 16 CACHE STRING "Number of sources in one unity batch")

function(qarn_unity_build target)
  if(NOT QARN_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${QARN_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      $<$<NOT:$<CONFIG:Debug>>:--param=large-unit-insns=1000000>)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.(cpp|cc)$" AND EXISTS ${source})
      file(STRINGS ${source} weak REGEX "__attribute__\\(\\(weak\\)\\)" LIMIT_COUNT 1)
      if(weak)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()
