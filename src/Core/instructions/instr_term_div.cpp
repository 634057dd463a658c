// Quotients of term expressions: i_term_div (term / term) and i_term_frac
// (number / term), each through defined auxiliary variables.
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermReformulation.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"

namespace core {

const NodePtr& i_term_div(const NodePtr& node) {
  TermPtr numerator = ownTerm(evalChildOf(node, 0, ValueKind::Term, "numerator of a quotient"));
  TermPtr denominator = ownTerm(evalChildOf(node, 1, ValueKind::Term, "denominator of a quotient"));
  TermPtr quotient;
  locateErrors(node,
               [&] { quotient = reformulateQuotient(*node->parser(), numerator, denominator); });
  node->setTerm(std::move(quotient));
  return node;
}

const NodePtr& i_term_frac(const NodePtr& node) {
  const double numerator = requireNumber(node, 0, "numerator of a fraction");
  TermPtr denominator = ownTerm(evalChildOf(node, 1, ValueKind::Term, "denominator of a fraction"));
  TermPtr fraction;
  locateErrors(node,
               [&] { fraction = reformulateReciprocal(*node->parser(), denominator, numerator); });
  node->setTerm(std::move(fraction));
  return node;
}

}  // namespace core
