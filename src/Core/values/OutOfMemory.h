// Allocation failures as the MemoryError they are, naming what was being
// built; the name is made only once memory has run out.
//
//   NumericMatrixPtr tensor = guardMemory([&] { return "building a 3x4 tensor"; },
//                                         [&] { return std::make_shared<NumericMatrix>(dims); });
//   // no memory left: MemoryError "out of memory building a 3x4 tensor"
#pragma once

#include <new>
#include <stdexcept>
#include <string>

#include "values/Exception.h"

namespace core {

// MemoryError "out of memory " followed by `what`.
[[noreturn]] inline void raiseOutOfMemory(const std::string& what) {
  raise(ErrorKind::MemoryError, "out of memory {}", what);
}

// Runs `build`. An allocation it cannot have (std::bad_alloc, or a size past
// what a container can ever hold) leaves as raiseOutOfMemory(describe()),
// after what `build` held is released.
template <typename Describe, typename Build>
decltype(auto) guardMemory(Describe&& describe, Build&& build) {
  try {
    return build();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  raiseOutOfMemory(describe());
}

}  // namespace core
