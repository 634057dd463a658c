// The not-equal construction of a relation d != c. Until it is built, a
// definition elsewhere in the library replaces this one, which refuses the
// relation before anything is added.
#include "instructions/ConstraintSupport.h"

namespace core {

__attribute__((weak)) void buildUnequalConstraint(const NodePtr& node, const TermPtr&, double) {
  rejectUnequal(node);
}

}  // namespace core
