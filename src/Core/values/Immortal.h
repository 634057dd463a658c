// core::Immortal<T>: an object of static storage that is made once and never
// destroyed. A thread may still be inside a library call when the process
// exits (a Python program's daemon threads, which the interpreter leaves
// running): it goes on using the library's pools, tables and registries
// while exit() destroys the static objects, so every such object is held
// this way. What it owns stays reachable from it, so no leak is reported.
//
//   InternedTexts& pool() {
//     static Immortal<InternedTexts> texts;
//     return *texts;
//   }
#pragma once

#include <new>
#include <utility>

namespace core {

template <typename T>
class Immortal {
 public:
  template <typename... Args>
  explicit Immortal(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T& operator*() { return *get(); }
  const T& operator*() const { return *get(); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }

 private:
  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace core
