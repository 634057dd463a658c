// Files without indicator rows (MPS, NL) write an indicator row
// z = a -> d (relation) c as the big-M row that the same conditional
// constraint gets without its indicator attribute: d + k z (relation) v.
#pragma once

#include <string_view>

#include "Forward.h"
#include "algebra/BigM.h"
#include "algebra/BoundKind.h"

namespace core {

struct BigMForm {
  const Var* indicator;  // z
  BoundKind kind;        // the row's own relation: kLowerOnly or kUpperOnly
  BigMRow row;           // k and v
};

// The big-M form of a row with an indicator. IOWriteError naming the row and
// the file format when its terms are not bounded on the side of its relation,
// or when it is not a linear one-sided row.
BigMForm bigMForm(const Cons& cons, std::string_view format);

}  // namespace core
