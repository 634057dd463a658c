#include "values/StackGuard.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "values/AddressSanitizer.h"

namespace core {

namespace {

// Instrumented frames are larger.
constexpr uintptr_t kStackReserve = (kAddressSanitizer ? uintptr_t{2} : uintptr_t{1}) << 20;

struct StackBounds {
  pthread_t thread{};
  bool known = false;
  uintptr_t lowEnd = 0;   // lowest usable address; the stack grows down toward it
  uintptr_t highEnd = 0;  // one past the highest address
  uintptr_t reserve = 0;  // what must stay free below the caller's frame
};

// The library runs on one thread at a time, so one cached entry suffices;
// it is refreshed when a call arrives on another thread.
StackBounds gBounds;

StackBounds boundsOf(pthread_t thread) {
  StackBounds bounds;
  bounds.thread = thread;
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

}  // namespace

namespace stack_guard_detail {

uintptr_t gSafeLow = 0;
uintptr_t gSafeHigh = 0;

bool nearlyExhausted(int reserves) {
  const pthread_t self = pthread_self();
  if (!gBounds.known || !pthread_equal(gBounds.thread, self)) {
    gBounds = boundsOf(self);
    // Stacks of different threads never overlap: a frame inside this range
    // belongs to this thread and has a reserve below it.
    gSafeLow = gBounds.lowEnd == 0 ? 0 : gBounds.lowEnd + gBounds.reserve;
    gSafeHigh = gBounds.lowEnd == 0 ? 0 : gBounds.highEnd;
  }
  if (gBounds.lowEnd == 0) return false;
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here > gBounds.lowEnd &&
         here - gBounds.lowEnd < gBounds.reserve * static_cast<uintptr_t>(reserves);
}

}  // namespace stack_guard_detail

}  // namespace core
