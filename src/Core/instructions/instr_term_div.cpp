// Quotients of term expressions: i_term_div (term / term) and i_term_frac
// (number / term), each through defined auxiliary variables unless the
// denominator holds no variables.
#include <optional>

#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermReformulation.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"

namespace core {

namespace {

// The denominator's number when it holds no variables; ZeroDivisionError,
// as for numbers, when that is 0.
std::optional<double> constantDenominator(const NodePtr& node, const Term& denominator) {
  if (denominator.monoCount() > 0) return std::nullopt;
  if (denominator.constant() == 0.0)
    node->raise(ErrorKind::ZeroDivisionError, "Error: Division by zero");
  return denominator.constant();
}

}  // namespace

const NodePtr& i_term_div(const NodePtr& node) {
  TermPtr numerator = ownTerm(evalChildOf(node, 0, ValueKind::Term, "numerator of a quotient"));
  TermPtr denominator = ownTerm(evalChildOf(node, 1, ValueKind::Term, "denominator of a quotient"));
  if (const std::optional<double> d = constantDenominator(node, *denominator)) {
    if (numerator->monoCount() == 0)
      numerator->setConstant(numerator->constant() / *d);
    else
      numerator->scale(1.0 / *d);
    node->setTerm(std::move(numerator));
    return node;
  }
  TermPtr quotient;
  locateErrors(node,
               [&] { quotient = reformulateQuotient(*node->parser(), numerator, denominator); });
  node->setTerm(std::move(quotient));
  return node;
}

const NodePtr& i_term_frac(const NodePtr& node) {
  const double numerator = requireNumber(node, 0, "numerator of a fraction");
  TermPtr denominator = ownTerm(evalChildOf(node, 1, ValueKind::Term, "denominator of a fraction"));
  if (const std::optional<double> d = constantDenominator(node, *denominator)) {
    node->setTerm(constantTerm(numerator / *d));
    return node;
  }
  TermPtr fraction;
  locateErrors(node,
               [&] { fraction = reformulateReciprocal(*node->parser(), denominator, numerator); });
  node->setTerm(std::move(fraction));
  return node;
}

}  // namespace core
