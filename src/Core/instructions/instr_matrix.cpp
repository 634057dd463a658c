// The transpose operator and the sum of all elements of one tensor-like value.
#include <exception>
#include <variant>

#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermHandover.h"
#include "interp/TermMatrixOps.h"
#include "values/Elem.h"
#include "values/InterruptScope.h"
#include "values/List.h"

namespace core {

namespace {

// The numeric tensor of a nested list of numbers, located errors otherwise.
NumericMatrixPtr numericFromList(const NodePtr& node, const ListPtr& list) {
  ListPtr leaves;
  std::vector<int64_t> dims;
  try {
    // shape() and flatten() signal a malformed list by exceptions, and the handlers below turn the
    // two expected kinds into shape errors raised at this node, so that the user sees a place in
    // the model instead of a bare library exception.
    dims = list->shape();
    leaves = list->flatten();
  } catch (const std::out_of_range&) {
    node->raise(ErrorKind::ShapeError, "cannot transpose a list with an empty row");
  } catch (const std::bad_variant_access&) {
    node->raise(ErrorKind::ShapeError, "cannot transpose a list that mixes rows and numbers");
  }
  // Each leaf is checked before the tensor is built, so the message can quote the first entry that
  // is not a number. A null element or another kind of item has no text to quote and is reported
  // as "tuples or entries".
  for (const ListItem& item : *leaves) {
    const auto* elem = std::get_if<ElemPtr>(&item);
    if (!elem || !*elem || !(*elem)->isNumber())
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for transpose: 'list' of {}",
                  elem && *elem ? (*elem)->toString(true) : std::string("tuples or entries"));
  }
  // The shape follows the first row of each level; rows of other lengths
  // would lose numbers or leave cells unset.
  int64_t cells = 0;
  locateErrors(node, [&] { cells = checkedCellCount(dims); });
  if (static_cast<int64_t>(leaves->size()) != cells)
    node->raise(ErrorKind::ShapeError, "cannot transpose a list whose rows differ in length");
  NumericMatrixPtr tensor;
  locateErrors(node, [&] { tensor = std::make_shared<NumericMatrix>(list); });
  return tensor;
}

}  // namespace

// Evaluates child 0 and stores the transposed value in the node itself. An operand whose kind
// matches but whose pointer is null breaks out of the switch and ends in the same type error as an
// unsupported kind.
const NodePtr& i_expr_transpose(const NodePtr& node) {
  NodePtr operand = node->evalChild(0);
  if (handOverToTerms(node, operand)) return node;
  switch (operand->kind()) {
    case ValueKind::Number:
      node->setNumber(operand->asNumber());
      return node;
    case ValueKind::List:
      if (!operand->asList()) break;
      if (handOverValues(node, operand)) return node;
      {
        NumericMatrixPtr tensor = numericFromList(node, operand->asList());
        // The tensor was built just above and has no other holder, so its flag can be flipped in
        // place. Flipping moves no numbers.
        tensor->setTransposed(!tensor->transposed());
        node->setNdNumber(std::move(tensor));
      }
      return node;
    case ValueKind::NdNumber:
      if (!operand->asNdNumber()) break;
      {
        // The operand keeps its own tensor: flipping the flag there would change the value the
        // child node still holds. Toggling the copy, instead of setting true, makes a second
        // transpose undo the first.
        NumericMatrixPtr copy = copyNumericMatrix(*operand->asNdNumber());
        if (!copy) break;
        copy->setTransposed(!copy->transposed());
        node->setNdNumber(std::move(copy));
      }
      return node;
    case ValueKind::NmTerm:
      if (!operand->asNmTerm()) break;
      {
        TermMatrixPtr copy = cloneTermMatrix(*operand->asNmTerm());
        transposeTermMatrix(*copy);
        node->setNmTerm(std::move(copy));
      }
      return node;
    default:
      break;
  }
  node->raise(ErrorKind::TypeError, "unsupported operand type(s) for transpose: '{}'",
              operand->kindName(true));
}

const NodePtr& i_tensor_sum(const NodePtr& node) {
  NodePtr operand = node->evalChild(0);
  TermMatrixPtr matrix;
  if (operand->kind() == ValueKind::List) {
    locateErrors(node, [&] { matrix = toTermMatrix(operand); });
    if (!matrix) refuseReducedOperand(node, "sum", "list");
  } else if (operand->kind() == ValueKind::NmTerm && operand->asNmTerm()) {
    // The matrix is shared with the operand here, not cloned, so the loop below must only read its
    // cells.
    matrix = operand->asNmTerm();
  } else if (operand->kind() == ValueKind::NdNumber && operand->asNdNumber()) {
    double sum = 0.0;
    // The order of the cells does not matter to a sum, so the transposed flag needs no look. A
    // tensor without data gives 0.
    for (double x : operand->asNdNumber()->data()) sum += x;
    node->setNumber(sum);
    return node;
  } else if (operand->kind() == ValueKind::Term && handOverToTerms(node, operand)) {
    return node;
  } else {
    refuseReducedOperand(node, "sum", "data");
  }
  TermPtr sum = makeTerm();
  for (const TermPtr& cell : matrix->cells()) {
    // Polled once per cell so that a long sum can be interrupted.
    checkStatementInterrupt();
    sum->add(*cell, true);
  }
  // Over variables the sum is a term, as sum() of a variable expression
  // gives, also where they cancelled (see TermHandover.h).
  if (sum->monoCount() > 0 || holdsVariables(operand))
    node->setTerm(std::move(sum));
  else
    node->setNumber(sum->constant());
  return node;
}

}  // namespace core
