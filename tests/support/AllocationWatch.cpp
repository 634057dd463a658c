// The global operator new of the test programs, counting while a watch is open.
#include "AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "values/AddressSanitizer.h"

namespace qarn_test {
namespace {

thread_local bool watching = false;
thread_local int64_t allocations = 0;

}  // namespace

AllocationWatch::AllocationWatch() : start_(allocations), outer_(!watching) { watching = true; }
AllocationWatch::~AllocationWatch() {
  if (outer_) watching = false;
}
int64_t AllocationWatch::count() const { return allocations - start_; }
bool AllocationWatch::available() { return !core::kAddressSanitizer; }
void AllocationWatch::expectNone() const {
  if (available()) {
    EXPECT_EQ(count(), 0) << "allocations while the watch was open";
  }
}

}  // namespace qarn_test

#if !defined(QARN_ADDRESS_SANITIZER)

namespace {

void* allocate(std::size_t bytes, std::size_t alignment) {
  if (qarn_test::watching) ++qarn_test::allocations;
  if (bytes == 0) bytes = 1;
  void* memory = nullptr;
  if (alignment <= alignof(std::max_align_t))
    memory = std::malloc(bytes);
  else if (posix_memalign(&memory, alignment, bytes) != 0)
    memory = nullptr;
  if (!memory) throw std::bad_alloc();
  return memory;
}

}  // namespace

// The nothrow and sized forms of the standard library call these.
void* operator new(std::size_t bytes) { return allocate(bytes, 0); }
void* operator new[](std::size_t bytes) { return allocate(bytes, 0); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return allocate(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return allocate(bytes, static_cast<std::size_t>(alignment));
}
// The operators new above allocate with malloc, which GCC does not see where
// it inlines a delete into the code that called new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

#endif
