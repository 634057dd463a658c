// core::Shape: the dimension sizes of a tensor, first dimension first.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "values/AtSigned.h"

namespace core {

class Shape : public std::vector<int64_t> {
 public:
  using std::vector<int64_t>::vector;
  Shape(const std::vector<int64_t>& dims) : std::vector<int64_t>(dims) {}

  // Dimension i; a negative i counts from the end. std::out_of_range outside.
  int64_t dim(int32_t i) const { return atSigned(*this, i); }
  // The number of cells (1 for no dimensions); OverflowError when it cannot
  // be represented, ValueError for a negative dimension.
  int64_t cellCount() const;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace core
