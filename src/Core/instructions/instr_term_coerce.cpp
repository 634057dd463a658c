// sum(...) of a variable expression: one term, the sum of a term matrix's
// cells (a matrix literal's too) or a copy of a term.
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"

namespace core {

void sumTermValue(const NodePtr& result, const NodePtr& operand) {
  if (operand->kind() == ValueKind::Term) {
    result->setTerm(operand->asTerm()->clone());
    return;
  }
  const TermMatrixPtr matrix = termMatrixOperand(result, operand);
  if (!matrix) return;
  TermPtr sum = makeTerm();
  for (const TermPtr& cell : matrix->cells()) sum->add(*cell, true);
  result->setTerm(std::move(sum));
}

const NodePtr& i_term_coerce(const NodePtr& node) {
  sumTermValue(node, evalNode(node->child(0)));
  return node;
}

}  // namespace core
