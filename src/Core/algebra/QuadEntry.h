// One quadratic entry of a constraint or objective: coef * first * second.
#pragma once

#include "Forward.h"

namespace core {

struct QuadEntry {
  VarPtr first;
  VarPtr second;
  double coef = 0;
};

}  // namespace core
