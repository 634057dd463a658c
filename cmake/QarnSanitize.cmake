# AddressSanitizer + UndefinedBehaviorSanitizer for every target when
# QARN_SANITIZE is on; UB reports abort so that tests fail on them.
# QARN_SANITIZE_THREAD builds every target under ThreadSanitizer instead.
if(QARN_SANITIZE AND QARN_SANITIZE_THREAD)
  message(FATAL_ERROR "QARN_SANITIZE and QARN_SANITIZE_THREAD exclude each other")
endif()
if(QARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QARN_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
