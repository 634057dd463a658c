# libFuzzer builds (QARN_FUZZ): everything is compiled with coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz
# targets link libFuzzer's driver. Needs clang.
if(QARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QARN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(QARN_SANITIZE)
    message(FATAL_ERROR "QARN_FUZZ brings its own sanitizers: leave QARN_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The harness's own tests run under CTest in the fuzzing build.
  enable_testing()
endif()
