// The element-wise product (i_term_emul) and the transpose
// (i_term_transpose) of term expressions. Tensor expressions are not
// expanded: they become tensor auxiliaries under a tensor monomial.
#include <memory>
#include <vector>

#include "algebra/NDExpr.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermTranspose.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// Tensor operation codes.
constexpr int32_t kTransposeOp = 26;
constexpr int32_t kElementwiseOp = 33;

// A matrix can come without a shape; an empty list of extents then goes to makeTermMatrix in its
// place.
std::vector<int64_t> extentsOf(const TermMatrix& m) {
  return m.shape() ? std::vector<int64_t>(*m.shape()) : std::vector<int64_t>{};
}

// The left and right operands are passed along only for the message, which names both in written
// order whichever one failed. A tensor expression is not converted, so the matrix stays null and
// the same error is raised.
TermMatrixPtr convertOperand(const NodePtr& node, const NodePtr& operand, const NodePtr& left,
                             const NodePtr& right) {
  TermMatrixPtr matrix;
  if (operand->kind() != ValueKind::NdExpr)
    locateErrors(node, [&] { matrix = toTermMatrix(operand); });
  if (!matrix)
    node->raise(ErrorKind::TypeError, "unsupported operand type(s) for .* : '{}' and '{}'",
                left->kindName(true), right->kindName(true));
  return matrix;
}

// A tensor expression .* anything else: the other operand is the
// coefficient, on the left whichever side it was written.
void multiplyTensorElementwise(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  // The two-child form has no side name; the name is not needed.
  if (node->childCount() > 2) node->evalChild(2);
  const bool tensorLeft = left->kind() == ValueKind::NdExpr;
  const NodePtr& tensor = tensorLeft ? left : right;
  TermMatrixPtr coefficient = convertOperand(node, tensorLeft ? right : left, left, right);
  node->setNdExpr(tensorOperation(node, tensor->asNdExpr(), kElementwiseOp, coefficient));
}

// Cells paired by storage position; the result takes the left operand's dimensions.
void multiplyCells(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  TermMatrixPtr a = convertOperand(node, left, left, right);
  TermMatrixPtr b = convertOperand(node, right, left, right);
  // Only the numbers of cells are compared. A 2x3 and a 3x2 matrix both have 6 cells, so they are
  // accepted, paired by position, and give a 2x3 result.
  if (a->cellCount() != b->cellCount())
    node->raise(ErrorKind::TypeError, "shapes of two operand are not matched when call .* ");
  TermMatrixPtr product;
  locateErrors(node, [&] { product = makeTermMatrix(extentsOf(*a)); });
  for (size_t i = 0; i < product->cells().size(); ++i) {
    checkStatementInterrupt();
    product->cells()[i] = a->cells()[i]->multiply(b->cells()[i]);
  }
  node->setNmTerm(std::move(product));
}

}  // namespace

// The copy has a cell list of its own but shares the terms in it. Reordering the copy leaves m as
// it was, while changing a term through the copy would show in m too.
TermMatrixPtr transposeTermMatrixCopy(const TermMatrix& m) {
  TermMatrixPtr copy = makeTermMatrix(extentsOf(m));
  copy->cells() = m.cells();
  return copy;
}

void multiplyTermValuesElementwise(const NodePtr& node, const NodePtr& left,
                                   const NodePtr& right) {
  const bool tensorLeft = left->kind() == ValueKind::NdExpr;
  const bool tensorRight = right->kind() == ValueKind::NdExpr;
  // Exactly one side is a tensor expression. When both are, the call ends in multiplyCells, whose
  // convertOperand refuses them with a TypeError.
  if (tensorLeft != tensorRight) {
    multiplyTensorElementwise(node, left, right);
  } else if (left->kind() == ValueKind::Term && right->kind() == ValueKind::Term) {
    node->setTerm(ownTerm(left)->multiply(ownTerm(right)));
  } else {
    multiplyCells(node, left, right);
  }
}

const NodePtr& i_term_emul(const NodePtr& node) {
  // Holds the node itself and not a reference to the child's slot, so the left operand stays alive
  // while child 1 is evaluated.
  NodePtr left = node->evalChild(0);
  multiplyTermValuesElementwise(node, left, node->evalChild(1));
  return node;
}

// A null matrix after the switch marks an operand that cannot be transposed, whether its kind has
// no case or the conversion gave nothing. Single terms and numbers fall under the default and are
// refused too.
void transposeTermValue(const NodePtr& result, const NodePtr& operand) {
  TermMatrixPtr matrix;
  switch (operand->kind()) {
    case ValueKind::NdExpr:
      result->setNdExpr(tensorOperation(result, operand->asNdExpr(), kTransposeOp, nullptr));
      return;
    case ValueKind::NmTerm:
      // The transposition below works in place, so the operand's own matrix must not be handed to
      // it; otherwise a stored matrix would be turned round at each use.
      matrix = transposeTermMatrixCopy(*operand->asNmTerm());
      break;
    case ValueKind::List:
    case ValueKind::Symbol:
      locateErrors(result, [&] { matrix = toTermMatrix(operand); });
      break;
    default:
      break;
  }
  if (!matrix)
    result->raise(ErrorKind::TypeError, "unsupported operand type(s) for transpose: '{}'",
                  operand->kindName(true));
  locateErrors(result, [&] { transposeTermMatrix(*matrix); });
  result->setNmTerm(std::move(matrix));
}

const NodePtr& i_term_transpose(const NodePtr& node) {
  transposeTermValue(node, node->evalChild(0));
  return node;
}

}  // namespace core
