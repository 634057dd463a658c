# AddressSanitizer + UndefinedBehaviorSanitizer for every target when
# QARN_SANITIZE is on; UB reports abort so that tests fail on them.
if(QARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
