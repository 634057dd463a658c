// Operand terms under the copy-on-use rule, tensor auxiliary variables, and
// the matrix operations of term sums and products.
#include "instructions/TermValues.h"

#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDVar.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/IndexText.h"
#include "interp/TermMatrixOps.h"

namespace core {

namespace {

// Builds the terms, term matrices and tensor expressions that term operations give as results. A
// scalar operand passes the copy-on-use test, so a stored term is cloned before it is scaled, and
// the matrix helpers write only into a matrix they cloned or allocated. Tensor operations compute
// no cells: they wrap each operand in an auxiliary variable and return an expression of one
// monomial, which expandTensor can turn into cells.
std::vector<int64_t> dimsOf(const TermMatrix& m) {
  // A matrix without a shape reads as having no dimensions, so callers need no null test.
  return m.shape() ? std::vector<int64_t>(*m.shape()) : std::vector<int64_t>{};
}

std::string extentsText(const TermMatrix& m) {
  const std::vector<int64_t> dims = dimsOf(m);
  return indexTupleToString(std::vector<uint64_t>(dims.begin(), dims.end()));
}

// Cell (row, column) of a matrix of one or two dimensions; a vector is one row.
const TermPtr& productCell(const TermMatrix& m, int64_t row, int64_t column) {
  // The row is ignored for a vector. As the left factor it has one row, and as the right one it
  // needs an inner extent of 1, so the row passed is 0 both times.
  if (m.shape()->size() == 1) return m.cells()[static_cast<size_t>(column)];
  // The offset is used without a test, so row and column must lie inside the shape; the loop
  // bounds of multiplyTermShapes keep them there.
  return m.cells()[static_cast<size_t>(*m.offsetOf({row, column}))];
}

}  // namespace

bool mustCopy(const NodePtr& operand) {
  return operand->copyOnUse() &&
         !(operand->instruction() == i_symbol_deref && operand->childCount() == 2);
}

TermPtr ownTerm(const NodePtr& operand) {
  const TermPtr& term = operand->asTerm();
  // Without the clone the result shares the operand's term, and a caller that scales it changes
  // what the node holds.
  return mustCopy(operand) ? term->clone() : term;
}

TermPtr constantTerm(double value) {
  TermPtr term = makeTerm();
  term->setConstant(value);
  return term;
}

NDVarPtr makeTensorAuxVar(const NodePtr& node, const NDExprPtr& expression) {
  auto var = std::make_shared<NDVar>(expression);
  var->setAux(NDVar::kAuxiliary);
  node->parser()->model()->addAuxVar(var);
  return var;
}

NDExprPtr tensorOperation(const NodePtr& node, const NDExprPtr& operand, int32_t op,
                          const TermMatrixPtr& coefficient) {
  auto mono = std::make_shared<NDMono>();
  mono->setOp(op);
  if (coefficient) mono->setCoefficient(coefficient, true);
  mono->addOperand(makeTensorAuxVar(node, operand));
  auto result = std::make_shared<NDExpr>();
  result->addMono(mono);
  return result;
}

NDExprPtr tensorProduct(const NodePtr& node, const NDExprPtr& left, const NDExprPtr& right) {
  // The variables are made in separate statements because C++ leaves the evaluation order of
  // function arguments open, and the left one has to enter the model first.
  NDVarPtr first = makeTensorAuxVar(node, left);
  NDVarPtr second = makeTensorAuxVar(node, right);
  auto mono = std::make_shared<NDMono>();
  mono->addOperand(first);
  mono->addOperand(second);
  auto product = std::make_shared<NDExpr>();
  product->addMono(mono);
  return product;
}

TermMatrixPtr expandTensor(const NodePtr& node, const NDExpr& expression) {
  TermMatrixPtr matrix;
  locateErrors(node, [&] { matrix = expression.toTermMatrix(); });
  // A null result is not an exception, so locateErrors does not see it and it is raised here.
  if (!matrix)
    node->raise(ErrorKind::ValueError,
                "a tensor expression cannot be expanded before its variables have scalar elements");
  return matrix;
}

TermMatrixPtr termMatrixOperand(const NodePtr& node, const NodePtr& operand) {
  // This matrix is still shared with the operand, so a caller must clone it before changing cells.
  if (operand->kind() == ValueKind::NmTerm) return operand->asNmTerm();
  if (operand->kind() != ValueKind::List) return nullptr;
  TermMatrixPtr matrix;
  locateErrors(node, [&] { matrix = toTermMatrix(operand); });
  return matrix;
}

TermMatrixPtr subtractTermMatrices(const TermMatrix& a, const TermMatrix& b) {
  TermMatrixPtr difference = cloneTermMatrix(a);
  // Subtracts into its first argument, hence the clone of a.
  subTermMatrices(*difference, b);
  return difference;
}

TermMatrixPtr shiftTermMatrix(const TermMatrix& m, double c) {
  TermMatrixPtr shifted = cloneTermMatrix(m);
  for (const TermPtr& cell : shifted->cells()) {
    // Negating comes first: with c = 10, a cell 2x + 3 becomes -2x - 3 and then -2x + 7. The other
    // order would negate c too and give -2x - 13.
    cell->scale(-1.0);
    cell->addConstant(c);
  }
  return shifted;
}

TermMatrixPtr broadcastTerm(const Term& t, const TermMatrix& m) {
  TermMatrixPtr spread = makeTermMatrix(dimsOf(m));
  // With one shared term, changing a single cell later would change them all.
  for (TermPtr& cell : spread->cells()) cell = t.clone();
  return spread;
}

NodePtr scaleTermValue(const NodePtr& result, const NodePtr& termNode, const NodePtr& numberNode) {
  TermPtr term = ownTerm(termNode);
  term->scale(numberNode->asNumber());
  result->setTerm(std::move(term));
  return result;
}

TermMatrixPtr multiplyTermCells(const TermMatrix& a, const TermMatrix& b) {
  TermMatrixPtr product = makeTermMatrix(dimsOf(a));
  if (dimsOf(a) != dimsOf(b)) return product;
  std::vector<TermPtr>& cells = product->cells();
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = a.cells()[i]->multiply(b.cells()[i]);
  return product;
}

void multiplyTermShapes(const NodePtr& result, const TermMatrix& a, const TermMatrix& b) {
  // A missing shape counts as rank 0 and is rejected below, so the shapes are dereferenced only
  // when present.
  const size_t rankA = a.shape() ? a.shape()->size() : 0;
  const size_t rankB = b.shape() ? b.shape()->size() : 0;
  if (rankA < 1 || rankA > 2 || rankB < 1 || rankB > 2)
    result->raise(ErrorKind::ShapeError,
                  "[op=*]a matrix product needs operands of one or two dimensions: {} v.s. {}",
                  extentsText(a), extentsText(b));
  const Shape& dimsA = *a.shape();
  const Shape& dimsB = *b.shape();
  // A vector is one row on either side. A 2 x 1 matrix times a vector of 3 has inner extents 1 and
  // 1 and gives 2 x 3; a vector of 3 times another compares 3 with 1 and fails.
  const int64_t rows = rankA == 2 ? dimsA[0] : 1;
  const int64_t inner = rankA == 2 ? dimsA[1] : dimsA[0];
  const int64_t innerB = rankB == 2 ? dimsB[0] : 1;
  const int64_t columns = rankB == 2 ? dimsB[1] : dimsB[0];
  if (inner != innerB)
    result->raise(ErrorKind::ShapeError, "[op=*]the shape of two operator is not matched: {} v.s. {}",
                  extentsText(a), extentsText(b));
  TermMatrixPtr product;
  // The product can need far more cells than its operands: 1000 x 1 times 1 x 1000 makes
  // 1,000,000.
  locateErrors(result, [&] { product = makeTermMatrix({rows, columns}); });
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < columns; ++j) {
      // Row-major cell: with 3 columns, (1, 2) is 1 * 3 + 2 = 5. With an inner extent of 0 the
      // term stays as makeTermMatrix made it.
      Term& sum = *product->cells()[static_cast<size_t>(i * columns + j)];
      for (int64_t k = 0; k < inner; ++k) {
        TermPtr term = productCell(a, i, k)->multiply(productCell(b, k, j));
        sum.add(*term, false);
      }
    }
  }
  result->setNmTerm(std::move(product));
}

}  // namespace core
