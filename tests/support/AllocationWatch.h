// Counts the allocations of the current thread while a watch is open, so a
// test can show that a release path never allocates:
//
//   qarn_test::AllocationWatch watch;
//   model.reset();
//   watch.expectNone();
//
// Under AddressSanitizer the global operator new is the sanitizer's own and
// nothing is counted: available() answers false there.
#pragma once

#include <cstdint>

namespace qarn_test {

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // Allocations through operator new since the watch opened.
  int64_t count() const;
  static bool available();
  // A test failure when anything was allocated, where allocations are counted.
  void expectNone() const;

 private:
  int64_t start_;
  bool outer_;
};

}  // namespace qarn_test
