# Warning flags for QARN's own targets. Generated sources (bison, flex) get
# relaxed flags through qarn_relax_warnings on their files only.
function(qarn_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall                 # the usual suspects
    -Wextra               # unused parameters, sign/enum mix-ups, ...
    -Wnon-virtual-dtor    # polymorphic bases must have virtual destructors
    -Woverloaded-virtual  # a derived declaration hiding a base virtual
    -Wimplicit-fallthrough
  )
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports overlapping copies inside std::string concatenation that
    # cannot happen (GCC bug 105651); which call sites it flags depends on inlining.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(qarn_relax_warnings)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
    "-Wno-unused-parameter;-Wno-unused-function;-Wno-sign-compare;-Wno-implicit-fallthrough")
endfunction()
