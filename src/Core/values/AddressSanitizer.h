// Whether this build runs under AddressSanitizer, whose instrumented frames
// are larger and whose allocator reserves far more address space.
#pragma once

// GCC and clang 15 define __SANITIZE_ADDRESS__; older clang only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QARN_ADDRESS_SANITIZER 1
#endif
#endif

namespace core {

#if defined(QARN_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace core
