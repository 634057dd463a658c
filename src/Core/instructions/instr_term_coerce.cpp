// sum(...), norm2(...) and norm1(...) of a variable expression: one term,
// the sum of a term matrix's cells or a copy of a term.
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"

namespace core {

namespace {

// Any other kind of operand leaves the node's value as it was.
const NodePtr& coerceToTerm(const NodePtr& node) {
  const NodePtr& operand = evalNode(node->child(0));
  if (operand->kind() == ValueKind::Term) {
    node->setTerm(operand->asTerm()->clone());
  } else if (operand->kind() == ValueKind::NmTerm) {
    TermPtr sum = makeTerm();
    for (const TermPtr& cell : operand->asNmTerm()->cells()) sum->add(*cell, true);
    node->setTerm(std::move(sum));
  }
  return node;
}

}  // namespace

const NodePtr& i_term_coerce(const NodePtr& node) { return coerceToTerm(node); }
const NodePtr& i_term_coerce_b(const NodePtr& node) { return coerceToTerm(node); }
const NodePtr& i_term_coerce_c(const NodePtr& node) { return coerceToTerm(node); }

}  // namespace core
