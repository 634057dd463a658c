// Codes shared by the variable and constraint records: which bounds are
// finite, and the class of a variable.
#pragma once

#include <cstdint>

namespace core {

// Recomputed after every bound change of a variable or constraint.
enum BoundKind : int32_t {
  kNoFiniteBound = 0,
  kLowerOnly = 1,
  kUpperOnly = 2,
  kRangeBounds = 3,  // both finite, lower != upper
  kEqualBounds = 4,  // lower == upper: a fixed variable or an equality row
};

// Variable class codes; any other code is kept but has no word in texts.
enum VarClass : int32_t {
  kContinuous = 0,
  kInteger = 1,
  kBinary = 2,
  kImplicitInteger = 3,
  kAuxiliary = 4,  // defined by a term
};

}  // namespace core
