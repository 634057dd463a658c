// Detects that the current thread's stack is close to running out, so that
// deeply nested evaluation ends with RecursionError instead of a crash.
#pragma once

#include <cstdint>

namespace core {

namespace stack_guard_detail {
// The addresses of the last thread checked where a frame is known to have at
// least one safety reserve of stack below it; empty until the first check.
extern uintptr_t gSafeLow;
extern uintptr_t gSafeHigh;
bool nearlyExhausted(int reserves);
}  // namespace stack_guard_detail

// True when less than `reserves` safety reserves of stack are left below the
// caller's frame. Always false where the stack bounds cannot be found. A check
// with a larger multiple fires earlier, so that a define call reports the
// recursion before the expressions inside its body run out of stack.
inline bool stackNearlyExhausted(int reserves = 1) {
  // Every evaluation step asks; a frame well inside the known stack answers at once.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (reserves == 1 && here >= stack_guard_detail::gSafeLow && here < stack_guard_detail::gSafeHigh)
    return false;
  return stack_guard_detail::nearlyExhausted(reserves);
}

}  // namespace core
