// Dense tensors of terms and of numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"

namespace core {

class TermMatrix {
 public:
  std::string toString() const;
  uint32_t hash() const;
};

// A new term matrix of the same shape whose cells are deep copies.
TermMatrixPtr cloneTermMatrix(const TermMatrix& source);

}  // namespace core
