// Detects that the current thread's stack is close to running out, so that
// deeply nested evaluation ends with RecursionError instead of a crash.
#pragma once

#include <atomic>
#include <cstdint>

namespace core {

namespace stack_guard_detail {
// The addresses of one live thread's stack where a frame is known to have at
// least one safety reserve of stack below it, packed into one word so that
// no thread reads half of one range and half of another. A thread that
// checks while no thread holds it takes it and holds it until it ends;
// stacks of live threads never overlap, so a frame inside it is one of that
// thread's. Empty (0) while no thread holds it. Other threads compare with
// their own bounds, kept per thread.
extern std::atomic<uint64_t> heldSafeRange;
inline constexpr unsigned kPageShift = 12;
inline constexpr unsigned kPageCountBits = 28;

// Packed as (first page << kPageCountBits) | number of pages.
inline bool insideHeldSafeRange(uintptr_t address) {
  const uint64_t packed = heldSafeRange.load(std::memory_order_relaxed);
  const uint64_t pageCount = packed & ((uint64_t{1} << kPageCountBits) - 1);
  return (uint64_t{address} >> kPageShift) - (packed >> kPageCountBits) < pageCount;
}

bool nearlyExhausted(int reserves);
}  // namespace stack_guard_detail

// True when less than `reserves` safety reserves of stack are left below the
// caller's frame. Always false where the stack bounds cannot be found. A check
// with a larger multiple fires earlier, so that a define call reports the
// recursion before the expressions inside its body run out of stack.
inline bool stackNearlyExhausted(int reserves = 1) {
  // Every evaluation step asks; a frame well inside the held range answers at once.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (reserves == 1 && stack_guard_detail::insideHeldSafeRange(here)) return false;
  return stack_guard_detail::nearlyExhausted(reserves);
}

}  // namespace core
