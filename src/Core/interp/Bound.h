// Scalar and shaped bound values carried by code nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "values/Numbers.h"

namespace core {

// Represents a bound as a kind and a number that the factories set together, so isFinite needs
// only the kind while equality compares both; NdBound gathers such bounds with a transposed flag.
struct Bound {
  enum Kind : int32_t { Finite = 0, PlusInfinity = 1, MinusInfinity = 2 };

  int32_t kind = Finite;
  double value = 0;

  static Bound finite(double v) { return {Finite, v}; }
  static Bound plusInfinity() { return {PlusInfinity, kInfinity}; }
  static Bound minusInfinity() { return {MinusInfinity, -kInfinity}; }
  bool isFinite() const { return kind == Finite; }
  bool operator==(const Bound&) const = default;
};

struct NdBound {
  std::vector<Bound> cells;
  bool transposed = false;
};

}  // namespace core
