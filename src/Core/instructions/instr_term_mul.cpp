// Products of term expressions: i_term_mul over terms, term matrices and
// tensor expressions.
#include "algebra/NDExpr.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermReformulation.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"

namespace core {

namespace {

// A conversion that gives no matrix is not an exception, so it is tested apart from locateErrors.
// The left and right factors are passed only so that the message can name both.
TermMatrixPtr convertFactor(const NodePtr& node, const NodePtr& factor, const NodePtr& left,
                            const NodePtr& right) {
  TermMatrixPtr matrix;
  locateErrors(node, [&] { matrix = toTermMatrix(factor); });
  if (!matrix)
    node->raise(ErrorKind::TypeError, "unsupported operand type(s) for * : '{}' and '{}'",
                left->kindName(true), right->kindName(true));
  return matrix;
}

// A tensor expression times anything else: both expanded to term matrices
// and multiplied as matrices.
void multiplyExpanded(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  TermMatrixPtr a = left->kind() == ValueKind::NdExpr ? expandTensor(node, *left->asNdExpr())
                                                      : convertFactor(node, left, left, right);
  TermMatrixPtr b = right->kind() == ValueKind::NdExpr ? expandTensor(node, *right->asNdExpr())
                                                       : convertFactor(node, right, left, right);
  // The product is left in the first matrix, which is why a becomes the result and b is dropped.
  locateErrors(node, [&] { multiplyTermMatrices(*a, *b); });
  node->setNmTerm(std::move(a));
}

// Matrix-like factors: a one-cell factor multiplies every cell of the other,
// otherwise the matrix product.
void multiplyMatrices(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  TermMatrixPtr a = convertFactor(node, left, left, right);
  TermMatrixPtr b = convertFactor(node, right, left, right);
  // The right factor is tested first, so two one-cell factors take this branch as well. It must
  // come before the matrix product, whose inner sizes need not fit here: a 2x3 matrix times a 1x1
  // one keeps its 2x3 cells, each multiplied by the single term.
  if (b->cellCount() == 1) {
    node->setNmTerm(multiplyTermCells(*a, *broadcastTerm(*b->cells()[0], *a)));
  } else if (a->cellCount() == 1) {
    // The spread term stays on the left, which keeps the factors in written order.
    node->setNmTerm(multiplyTermCells(*broadcastTerm(*a->cells()[0], *b), *b));
  } else {
    multiplyTermShapes(node, *a, *b);
  }
}

}  // namespace

void multiplyTermValues(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  const ValueKind a = left->kind();
  const ValueKind b = right->kind();
  // Tensor expressions are sorted out first, so the branches for terms, numbers and matrices need
  // not consider them.
  if (a == ValueKind::NdExpr && b == ValueKind::NdExpr) {
    node->setNdExpr(tensorProduct(node, left->asNdExpr(), right->asNdExpr()));
  } else if (a == ValueKind::NdExpr || b == ValueKind::NdExpr) {
    multiplyExpanded(node, left, right);
  } else if (a == ValueKind::Term && b == ValueKind::Term) {
    TermPtr product;
    locateErrors(node, [&] {
      product = reformulateProduct(*node->parser(), ownTerm(left), ownTerm(right));
    });
    node->setTerm(std::move(product));
  } else if (a == ValueKind::Term && b == ValueKind::Number) {
    scaleTermValue(node, left, right);
  } else if (a == ValueKind::Number && b == ValueKind::Term) {
    // The term goes first in scaleTermValue, so the operands are swapped.
    scaleTermValue(node, right, left);
  } else {
    multiplyMatrices(node, left, right);
  }
}

const NodePtr& i_term_mul(const NodePtr& node) {
  // Evaluated in a statement of its own, as C++ leaves the order of function arguments open; the
  // left factor thus runs before the right one.
  const NodePtr& left = node->evalChild(0);
  multiplyTermValues(node, left, node->evalChild(1));
  return node;
}

}  // namespace core
