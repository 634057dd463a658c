// Quotients of term expressions: i_term_div (term / term) and i_term_frac
// (number / term), each through defined auxiliary variables unless the
// denominator holds no variables.
#include <optional>
#include <string_view>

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
  // An empty result tells the caller that the quotient has to be reformulated; a number that is
  // returned is not 0.
  if (denominator.monoCount() > 0) return std::nullopt;
  if (denominator.constant() == 0.0)
    node->raise(ErrorKind::ZeroDivisionError, "Error: Division by zero");
  return denominator.constant();
}

// Shared by the instructions and the functions for operands already evaluated, so both describe an
// operand in the same words.
constexpr std::string_view kQuotientNumerator = "numerator of a quotient";
constexpr std::string_view kQuotientDenominator = "denominator of a quotient";
constexpr std::string_view kFractionNumerator = "numerator of a fraction";
constexpr std::string_view kFractionDenominator = "denominator of a fraction";

// numerator / denominator, two terms the caller lets it change.
void divideTerms(const NodePtr& node, TermPtr numerator, TermPtr denominator) {
  if (const std::optional<double> d = constantDenominator(node, *denominator)) {
    // Constant by constant is divided directly, as scaling by the reciprocal rounds twice: 49 / 49
    // is exactly 1, but 49 * (1.0 / 49) falls just short of 1 in doubles.
    if (numerator->monoCount() == 0)
      numerator->setConstant(numerator->constant() / *d);
    else
      numerator->scale(1.0 / *d);
    node->setTerm(std::move(numerator));
    return;
  }
  TermPtr quotient;
  locateErrors(node,
               [&] { quotient = reformulateQuotient(*node->parser(), numerator, denominator); });
  node->setTerm(std::move(quotient));
}

// number / term.
void divideNumberByTerm(const NodePtr& node, double numerator, TermPtr denominator) {
  if (const std::optional<double> d = constantDenominator(node, *denominator)) {
    // No auxiliary is needed here: 6 over a term that holds just the constant 4 becomes the
    // constant term 1.5.
    node->setTerm(constantTerm(numerator / *d));
    return;
  }
  TermPtr fraction;
  // The argument order turns round: the reciprocal's denominator comes first, the number that
  // scales it last.
  locateErrors(node,
               [&] { fraction = reformulateReciprocal(*node->parser(), denominator, numerator); });
  node->setTerm(std::move(fraction));
}

}  // namespace

// For operands that are already evaluated; i_term_div evaluates its children itself and meets this
// path in divideTerms. Both terms go through ownTerm because the division may rescale the
// numerator in place and use it as the result.
void divideTermValues(const NodePtr& node, const NodePtr& numerator, const NodePtr& denominator) {
  TermPtr dividend = ownTerm(requireKind(node, numerator, ValueKind::Term, kQuotientNumerator));
  divideTerms(node, std::move(dividend),
              ownTerm(requireKind(node, denominator, ValueKind::Term, kQuotientDenominator)));
}

void divideNumberByTermValue(const NodePtr& node, const NodePtr& numerator,
                             const NodePtr& denominator) {
  const double dividend =
      requireKind(node, numerator, ValueKind::Number, kFractionNumerator)->asNumber();
  divideNumberByTerm(
      node, dividend,
      ownTerm(requireKind(node, denominator, ValueKind::Term, kFractionDenominator)));
}

const NodePtr& i_term_div(const NodePtr& node) {
  // The numerator is evaluated and its kind checked before the denominator runs, so its error
  // comes first when both are unfit.
  TermPtr numerator = ownTerm(evalChildOf(node, 0, ValueKind::Term, kQuotientNumerator));
  divideTerms(node, std::move(numerator),
              ownTerm(evalChildOf(node, 1, ValueKind::Term, kQuotientDenominator)));
  return node;
}

const NodePtr& i_term_frac(const NodePtr& node) {
  // The numerator is read into a plain double, so only the denominator's term has to be owned.
  const double numerator = requireNumber(node, 0, kFractionNumerator);
  divideNumberByTerm(node, numerator,
                     ownTerm(evalChildOf(node, 1, ValueKind::Term, kFractionDenominator)));
  return node;
}

}  // namespace core
