/*
 * Builds a special ordered set one member at a time, keeping each weight beside its variable.
 */
#include "algebra/SOSet.h"

#include "algebra/Var.h"

namespace core {

void SOSet::add(const VarPtr& var, double weight) {
  members_.push_front({var, weight});
}

}  // namespace core
