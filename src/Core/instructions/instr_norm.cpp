// norm1(...) and norm2(...): of numbers, lists and numeric tensors a number;
// over variables a term, the sum of abs() of the cells and the sqrt() of the
// sum of their squares, with the auxiliaries those functions make.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "algebra/Mono.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "instructions/PowerAux.h"
#include "instructions/TermHandover.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// The sum of the absolute values.
double norm1Of(std::span<const double> values) {
  double sum = 0;
  for (const double v : values) sum += std::fabs(v);
  return sum;
}

// The square root of the sum of the squares, scaled by the largest
// magnitude so that no square overflows or underflows: NaN when a value is.
double norm2Of(std::span<const double> values) {
  double largest = 0;
  for (const double v : values) {
    if (std::isnan(v)) return v;
    largest = std::max(largest, std::fabs(v));
  }
  if (largest == 0 || std::isinf(largest)) return largest;
  double sum = 0;
  for (const double v : values) {
    const double scaled = v / largest;
    sum += scaled * scaled;
  }
  return largest * std::sqrt(sum);
}

// --- over variables ------------------------------------------------------------------

// The cells a norm over variables is taken over. A term alone is one cell
// whose auxiliaries take the statement's name as their base; the cells of a
// matrix take that name followed by their position, as abs() of a matrix
// names them.
struct NormCells {
  std::vector<TermPtr> terms;  // the caller's own copies
  bool positional = false;
};

NormCells cellsOf(const NodePtr& node, const NodePtr& operand, const char* function) {
  NormCells cells;
  if (operand->kind() == ValueKind::Term && operand->asTerm()) {
    cells.terms.push_back(ownTerm(operand));
    return cells;
  }
  const TermMatrixPtr matrix = operand->kind() == ValueKind::NdExpr && operand->asNdExpr()
                                   ? expandTensor(node, *operand->asNdExpr())
                                   : termMatrixOperand(node, operand);
  if (!matrix) refuseReducedOperand(node, function, "data");
  cells.positional = true;
  cells.terms.reserve(matrix->cells().size());
  for (const TermPtr& cell : matrix->cells()) cells.terms.push_back(cell->clone());
  return cells;
}

// The base of cell i's auxiliaries.
std::string cellBase(const std::string& base, const NormCells& cells, size_t i) {
  return cells.positional ? base + std::to_string(i) : base;
}

bool allConstant(const NormCells& cells) {
  return std::all_of(cells.terms.begin(), cells.terms.end(),
                     [](const TermPtr& cell) { return cell->monoCount() == 0; });
}

// Cells without variables give the number the norm of numbers gives.
TermPtr constantNorm(const NormCells& cells, double (*norm)(std::span<const double>)) {
  std::vector<double> values;
  values.reserve(cells.terms.size());
  for (const TermPtr& cell : cells.terms) values.push_back(cell->constant());
  return constantTerm(norm(values));
}

// The sum of the cells' parts: `ofNumber` of the number of a cell without
// variables, `ofTerm` of any other cell, which it takes over, and its position.
template <typename OfNumber, typename OfTerm>
TermPtr sumOfParts(NormCells& cells, OfNumber&& ofNumber, OfTerm&& ofTerm) {
  TermPtr sum = makeTerm();
  for (size_t i = 0; i < cells.terms.size(); ++i) {
    checkStatementInterrupt();
    TermPtr& cell = cells.terms[i];
    if (cell->monoCount() == 0)
      sum->addConstant(ofNumber(cell->constant()));
    else
      sum->add(*ofTerm(std::move(cell), i), false);
  }
  return sum;
}

}  // namespace

void norm1TermValue(const NodePtr& result, const NodePtr& operand) {
  NormCells cells = cellsOf(result, operand, "norm1");
  if (allConstant(cells)) {
    result->setTerm(constantNorm(cells, norm1Of));
    return;
  }
  BaseParser& parser = *result->parser();
  const std::string base = parser.currentName();
  result->setTerm(sumOfParts(
      cells, [](double c) { return std::fabs(c); },
      [&](TermPtr cell, size_t i) {
        return applyCodeToTerm(parser, cellBase(base, cells, i), kAbs, std::move(cell));
      }));
}

void norm2TermValue(const NodePtr& result, const NodePtr& operand) {
  NormCells cells = cellsOf(result, operand, "norm2");
  if (allConstant(cells)) {
    result->setTerm(constantNorm(cells, norm2Of));
    return;
  }
  BaseParser& parser = *result->parser();
  TermPtr squares = sumOfParts(
      cells, [](double c) { return c * c; },
      [&](TermPtr cell, size_t /*position*/) {
        TermPtr square;
        locateErrors(result, [&] { square = makePowerAux(parser, cell, 2); });
        return square;
      });
  result->setTerm(applyCodeToTerm(parser, parser.currentName(), kSqrt, std::move(squares)));
}

const NodePtr& i_term_coerce_b(const NodePtr& node) {
  norm2TermValue(node, node->evalChild(0));
  return node;
}

const NodePtr& i_term_coerce_c(const NodePtr& node) {
  norm1TermValue(node, node->evalChild(0));
  return node;
}

// --- of numbers ------------------------------------------------------------------------

namespace {

// The number `norm` gives of child 0, or the term over variables the
// parser's form gives (TermHandover.h).
const NodePtr& normOfNumbers(const NodePtr& node, const char* function,
                             double (*norm)(std::span<const double>)) {
  const NodePtr& operand = node->evalChild(0);
  if (handOverValues(node, operand)) return node;
  switch (operand->kind()) {
    case ValueKind::Number: {
      const double value = operand->asNumber();
      node->setNumber(norm({&value, 1}));
      return node;
    }
    case ValueKind::NdNumber:
      if (!operand->asNdNumber()) break;
      node->setNumber(norm(operand->asNdNumber()->data()));
      return node;
    case ValueKind::List:
    case ValueKind::NmTerm: {
      if (operand->kind() == ValueKind::NmTerm && !operand->asNmTerm()) break;
      const TermMatrixPtr matrix = termMatrixOperand(node, operand);
      if (!matrix) refuseReducedOperand(node, function, "list");
      std::vector<double> values;
      values.reserve(matrix->cells().size());
      for (const TermPtr& cell : matrix->cells()) values.push_back(cell->constant());
      node->setNumber(norm(values));
      return node;
    }
    default:
      break;
  }
  refuseReducedOperand(node, function, "data");
}

}  // namespace

const NodePtr& i_tensor_norm1(const NodePtr& node) { return normOfNumbers(node, "norm1", norm1Of); }

const NodePtr& i_tensor_norm2(const NodePtr& node) { return normOfNumbers(node, "norm2", norm2Of); }

}  // namespace core
