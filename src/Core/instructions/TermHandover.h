// Number instructions whose operands come out over variables. A statement
// read while its variables had values was given the instructions of numbers
// for them; once a solve without values has made them variables again, their
// references give terms. Such an instruction hands its evaluated operands to
// the term operation the parser gives the same expression over variables, so
// the statement gives what it would give if it were read now.
#pragma once

#include "Forward.h"
#include "interp/CodeNode.h"

namespace core {

// Whether a value of this kind may hold variables (a term, a term matrix or
// a tensor expression): the one check that values of other kinds pay. A list
// may hold terms too; it is looked into only where the number operation on
// it fails (handOverValues).
inline bool mayHoldVariables(ValueKind kind) {
  return kind == ValueKind::Term || kind == ValueKind::NmTerm || kind == ValueKind::NdExpr;
}

// Whether `value` holds variables: a term, a tensor expression, a term
// matrix with a variable in a cell or made by a term operation here, or a
// list with a term among its items.
bool holdsVariables(const NodePtr& value);

// handOverToTerms without its check of the kinds, for any operands, lists
// among them.
bool handOverValues(const NodePtr& node, const NodePtr& first, const NodePtr& second = nullptr);

// When `first` or `second` (null for one operand) holds variables and node's
// number instruction has a term operation, stores that operation's value of
// them in `node` and answers true; otherwise answers false and leaves `node`
// alone, for the number instruction to go on.
inline bool handOverToTerms(const NodePtr& node, const NodePtr& first,
                            const NodePtr& second = nullptr) {
  if (!mayHoldVariables(first->kind()) && !(second && mayHoldVariables(second->kind())))
      [[likely]]
    return false;
  return handOverValues(node, first, second);
}

}  // namespace core
