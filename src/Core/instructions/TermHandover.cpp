// The term operations that stand for the number instructions whose operands
// come out over variables, in one table.
#include "instructions/TermHandover.h"

#include <optional>

#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/HIRNode.h"
#include "instructions/Arithmetic.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermValues.h"
#include "interp/TermMatrixOps.h"
#include "values/List.h"

namespace core {

namespace {

using TermStep = void (*)(const NodePtr& node, const NodePtr& first, const NodePtr& second);

// Two factors over variables make a product, a factor without them is a
// coefficient: the parser's i_term_mul and i_term_coeff.
void multiplyAsParsed(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (holdsVariables(left) && holdsVariables(right))
    multiplyTermValues(node, left, right);
  else
    scaleTermValues(node, left, right);
}

// x / c is read as x times the number quotient 1 / c, c / x as a fraction
// and x / y as a quotient of terms.
void divideAsParsed(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (!holdsVariables(right)) {
    NodePtr reciprocal = CodeNode::create(node->parser(), nullptr, 0);
    reciprocal->setStmt(node->stmt());
    divideValues(reciprocal, CodeNode::createNumber(node->parser(), 1), right);
    scaleTermValues(node, left, reciprocal);
  } else if (!holdsVariables(left)) {
    divideNumberByTermValue(node, left, right);
  } else {
    divideTermValues(node, left, right);
  }
}

// A sum over variables adds terms alone (i_term_sum); a number body is a
// constant term there.
void addBodyAsParsed(const NodePtr& node, const NodePtr& total, const NodePtr& body) {
  if (body->kind() != ValueKind::Number) requireKind(node, body, ValueKind::Term, "body of sum");
  addTermValues(node, total, body);
}

void negateAsParsed(const NodePtr& node, const NodePtr& operand, const NodePtr& /*none*/) {
  negateTermValue(node, operand);
}

void raiseAsParsed(const NodePtr& node, const NodePtr& base, const NodePtr& exponent) {
  raiseTermValue(node, base, exponent->asNumber());
}

void transposeAsParsed(const NodePtr& node, const NodePtr& operand, const NodePtr& /*none*/) {
  transposeTermValue(node, operand);
}

void sumAsParsed(const NodePtr& node, const NodePtr& operand, const NodePtr& /*none*/) {
  sumTermValue(node, operand);
}

void norm1AsParsed(const NodePtr& node, const NodePtr& operand, const NodePtr& /*none*/) {
  norm1TermValue(node, operand);
}

void norm2AsParsed(const NodePtr& node, const NodePtr& operand, const NodePtr& /*none*/) {
  norm2TermValue(node, operand);
}

// A constant call of a maths function of one argument (i_hir_eval); a
// function of two arguments takes the parameter 1, as over variables.
void applyCalledFunction(const NodePtr& node, const NodePtr& argument, const NodePtr& /*none*/) {
  const auto& call = static_cast<const FunctionCall&>(*node->hirNode());
  applyFunctionToValue(node, call.name(), argument, std::nullopt);
}

struct Handover {
  Instruction number;
  TermStep term;
};

// Each number instruction a reference to a variable can reach, with what
// stands for it: the term operation the parser gives the same expression
// over variables (in the comment). The operands are the number
// instruction's: i_expr_pow's the base and the exponent, i_expr_sum's its
// running total and the next body. Lists whose items are terms are operands
// over variables too. Operators that are never written over variables (div,
// mod, ./, prod, min, max) keep their errors; comparisons over variables are
// conditions of conditional constraints only (ConditionHandover.h).
constexpr Handover kHandovers[] = {
    {i_expr_add, addTermValues},                   // i_term_add
    {i_expr_sub, subtractTermValues},              // i_term_sub
    {i_expr_sum, addBodyAsParsed},                 // i_term_sum
    {i_expr_mul, multiplyAsParsed},                // i_term_mul, i_term_coeff
    {i_expr_div, divideAsParsed},                  // i_term_coeff, i_term_frac, i_term_div
    {i_expr_emul, multiplyTermValuesElementwise},  // i_term_emul
    {i_expr_neg, negateAsParsed},                  // i_term_neg
    {i_expr_pow, raiseAsParsed},                   // i_term_power
    {i_expr_transpose, transposeAsParsed},         // i_term_transpose
    {i_tensor_sum, sumAsParsed},                   // i_term_coerce
    {i_tensor_norm1, norm1AsParsed},               // i_term_coerce_c
    {i_tensor_norm2, norm2AsParsed},               // i_term_coerce_b
    {i_hir_eval, applyCalledFunction},             // i_vexpr_fun
};

}  // namespace

bool holdsVariables(const NodePtr& value) {
  switch (value->kind()) {
    case ValueKind::Term:
    case ValueKind::NdExpr:
      return true;
    case ValueKind::NmTerm:
      return value->asNmTerm() &&
             (value->asNmTerm()->overVariables() || hasVariable(*value->asNmTerm()));
    case ValueKind::List:
      return value->asList() && value->asList()->holdsTerms();
    default:
      return false;
  }
}

bool handOverValues(const NodePtr& node, const NodePtr& first, const NodePtr& second) {
  for (const Handover& handover : kHandovers) {
    if (handover.number != node->instruction()) continue;
    if (!holdsVariables(first) && !(second && holdsVariables(second))) return false;
    handover.term(node, first, second);
    // A matrix whose variables cancelled still stands for terms to the
    // number operations it meets next.
    if (node->kind() == ValueKind::NmTerm && node->asNmTerm())
      node->asNmTerm()->markOverVariables();
    return true;
  }
  return false;
}

}  // namespace core
