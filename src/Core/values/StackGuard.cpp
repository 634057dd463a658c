#include "values/StackGuard.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "values/AddressSanitizer.h"

namespace core {

namespace {

// Instrumented frames are larger.
constexpr uintptr_t kStackReserve = (kAddressSanitizer ? uintptr_t{2} : uintptr_t{1}) << 20;

struct StackBounds {
  bool known = false;
  uintptr_t lowEnd = 0;   // lowest usable address; the stack grows down toward it
  uintptr_t highEnd = 0;  // one past the highest address
  uintptr_t reserve = 0;  // what must stay free below the caller's frame
};

StackBounds boundsOf(pthread_t thread) {
  StackBounds bounds;
  bounds.known = true;
#if defined(__GLIBC__)
  pthread_attr_t attr;
  if (pthread_getattr_np(thread, &attr) == 0) {
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0 && size > 0) {
      bounds.lowEnd = reinterpret_cast<uintptr_t>(address);
      bounds.highEnd = bounds.lowEnd + size;
      // Small thread stacks keep a proportional reserve.
      bounds.reserve = std::min<uintptr_t>(kStackReserve, size / 4);
    }
    pthread_attr_destroy(&attr);
  }
#endif
  return bounds;
}

// The held range for `bounds`, page by page inside its safe part; 0 when
// the range does not fit the packing.
uint64_t packSafeRange(const StackBounds& bounds) {
  using namespace stack_guard_detail;
  constexpr uint64_t kPage = uint64_t{1} << kPageShift;
  const uint64_t low = (uint64_t{bounds.lowEnd} + bounds.reserve + kPage - 1) >> kPageShift;
  const uint64_t high = uint64_t{bounds.highEnd} >> kPageShift;
  if (bounds.lowEnd == 0 || high <= low || high - low >= (uint64_t{1} << kPageCountBits) ||
      low >= (uint64_t{1} << (64 - kPageCountBits)))
    return 0;
  return (low << kPageCountBits) | (high - low);
}

// The calling thread's stack, found on its first check, and whether the
// thread may still take the held range: not once it has begun to end.
struct ThreadStack {
  StackBounds bounds;
  bool ending = false;
};
thread_local constinit ThreadStack threadStack;

// Empties the held range when the thread that holds it ends, before its
// stack can serve another thread.
struct HeldUntilThreadEnd {
  uint64_t packed = 0;
  ~HeldUntilThreadEnd() {
    threadStack.ending = true;
    stack_guard_detail::heldSafeRange.compare_exchange_strong(packed, 0, std::memory_order_relaxed);
  }
};
thread_local HeldUntilThreadEnd heldUntilThreadEnd;

// A child process has only the thread that forked it: a range held by
// another thread is no longer that of a live thread.
void forgetHeldRangeInChild() { stack_guard_detail::heldSafeRange.store(0); }

void holdSafeRange(uint64_t packed) {
  static const bool forgottenInChildren =
      pthread_atfork(nullptr, nullptr, forgetHeldRangeInChild) == 0;
  (void)forgottenInChildren;
  uint64_t empty = 0;
  if (packed != 0 && stack_guard_detail::heldSafeRange.compare_exchange_strong(
                         empty, packed, std::memory_order_relaxed))
    heldUntilThreadEnd.packed = packed;
}

}  // namespace

namespace stack_guard_detail {

std::atomic<uint64_t> heldSafeRange{0};

bool nearlyExhausted(int reserves) {
  ThreadStack& stack = threadStack;
  if (!stack.bounds.known) stack.bounds = boundsOf(pthread_self());
  const StackBounds& bounds = stack.bounds;
  if (bounds.lowEnd == 0) return false;
  // The thread that held the range has ended: this one takes it over.
  if (!stack.ending && heldSafeRange.load(std::memory_order_relaxed) == 0)
    holdSafeRange(packSafeRange(bounds));
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here > bounds.lowEnd &&
         here - bounds.lowEnd < bounds.reserve * static_cast<uintptr_t>(reserves);
}

}  // namespace stack_guard_detail

}  // namespace core
