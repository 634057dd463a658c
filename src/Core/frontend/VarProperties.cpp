// Defaults of the variable properties a declaration leaves out.
#include "frontend/VarProperties.h"

#include "algebra/BoundKind.h"
#include "frontend/GrammarActions.h"
#include "interp/Bound.h"

namespace core {

std::shared_ptr<VarProperties> VarProperties::fillDefaults() {
  // Taken first, so that a record no shared pointer owns throws before any property is filled.
  std::shared_ptr<VarProperties> self = shared_from_this();
  if (!varClass) varClass = CodeNode::createVarClass(parser, kContinuous);
  // Needs the class settled above. A class node of another kind counts as not binary, so its
  // missing bounds become infinite.
  const bool binary =
      varClass->kind() == ValueKind::VarClass && varClass->asVarClass() == kBinary;
  if (!lower) {
    lower = binary ? node(*parser, i_bound_new, numberLeaf(*parser, 0))
                   : CodeNode::createBound(parser, Bound::MinusInfinity);
  }
  // Each bound is filled on its own: a binary with only a lower bound written still gets 1 here.
  if (!upper) {
    upper = binary ? node(*parser, i_bound_new, numberLeaf(*parser, 1))
                   : CodeNode::createBound(parser, Bound::PlusInfinity);
  }
  if (!priority) priority = numberLeaf(*parser, 0);
  if (!startval) startval = numberLeaf(*parser, 0);
  return self;
}

}  // namespace core
