// i_hir_eval: the value of a high-level expression, a call of a builtin with
// constant arguments. A maths function whose argument comes out over
// variables gives the function of that expression (see TermHandover.h).
#include <limits>
#include <variant>

#include "frontend/HIRNode.h"
#include "instructions/TermHandover.h"
#include "interp/CodeNode.h"

namespace core {

namespace {

void setHirValue(const NodePtr& node, HirValue value) {
  if (const double* number = std::get_if<double>(&value)) {
    node->setNumber(*number);
  } else if (auto* tensor = std::get_if<NumericMatrixPtr>(&value)) {
    node->setNdNumber(std::move(*tensor));
  } else {
    node->setNumber(std::numeric_limits<double>::quiet_NaN());
  }
}

}  // namespace

const NodePtr& i_hir_eval(const NodePtr& node) {
  const std::shared_ptr<HIRNode>& hir = node->hirNode();
  if (!hir) return node;
  if (hir->kind() == HIRNode::kFunctionCall) {
    const auto& call = static_cast<const FunctionCall&>(*hir);
    if (const FunctionCall::SoleArgument sole = call.evaluateSoleArgument(); sole.value) {
      const NodePtr& argument = *sole.value;
      // A list is no argument of a constant call: one of terms hands over.
      const bool overVariables = argument->kind() == ValueKind::List
                                     ? handOverValues(node, argument)
                                     : handOverToTerms(node, argument);
      if (!overVariables) setHirValue(node, call.apply(sole.function, argument));
      return node;
    }
  }
  setHirValue(node, hir->evaluate());
  return node;
}

}  // namespace core
