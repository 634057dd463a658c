// core::Immortal<T>: an object of static storage that is made once and never
// destroyed. A thread may still be inside a library call when the process
// exits (a Python program's daemon threads, which the interpreter leaves
// running): it goes on using the library's pools, tables and registries
// while exit() destroys the static objects, so every such object is held
// this way. What it owns stays reachable from it, so no leak is reported.
//
// One at namespace scope is made before any code runs, also code of a host's
// static initialiser that calls the library (T's constructor must be
// constexpr for that); one inside a function is made on first use:
//
//   constinit Immortal<std::vector<int>> numbers;   // constant-initialised
//
//   InternedTexts& pool() {
//     static Immortal<InternedTexts> texts;
//     return *texts;
//   }
#pragma once

#include <utility>

namespace core {

template <typename T>
class Immortal {
 public:
  template <typename... Args>
  constexpr explicit Immortal(Args&&... args) : value_(std::forward<Args>(args)...) {}
  // Leaves the value as it is.
  constexpr ~Immortal() {}
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  // A member of an anonymous union is not destroyed with the object.
  union {
    T value_;
  };
};

}  // namespace core
