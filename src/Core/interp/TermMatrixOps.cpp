// Term-matrix and numeric-tensor arithmetic shared by the expression and
// term instructions.
#include "interp/TermMatrixOps.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "values/ChunkPool.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "interp/IndexText.h"
#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// "(2,3)"; a negative dimension is shown with its sign.
std::string shapeText(const std::vector<int64_t>& dims) {
  // The unsigned conversion would turn -1 into a huge number, so shapes with a negative dimension
  // are formatted from the signed values.
  if (std::all_of(dims.begin(), dims.end(), [](int64_t d) { return d >= 0; }))
    return indexTupleToString(std::vector<uint64_t>(dims.begin(), dims.end()));
  return fmt::format("({})", fmt::join(dims, ","));
}

// A matrix without a shape gives the same empty list as one of rank 0.
std::vector<int64_t> shapeOf(const TermMatrix& m) {
  return m.shape() ? std::vector<int64_t>(*m.shape()) : std::vector<int64_t>{};
}

// A `b` without a shape never matches, not even an `a` without one. Only the dimensions are
// compared, not the transposed flag.
bool sameShape(const TermMatrix& a, const TermMatrix& b) {
  if (!b.shape()) return false;
  return shapeOf(a) == shapeOf(b);
}

// The cell at (row, column) of a one- or two-dimensional matrix; a
// one-dimensional matrix is one row.
const TermPtr& cellAt(const TermMatrix& m, int64_t row, int64_t column) {
  // The row is not looked at here; callers pass 0 for a one-dimensional matrix.
  if (m.shape()->size() == 1) return m.cells()[static_cast<size_t>(column)];
  std::optional<int64_t> offset = m.offsetOf({row, column});
  if (!offset) raise(ErrorKind::IndexError, "matrix cell ({}, {}) out of range", row, column);
  return m.cells()[static_cast<size_t>(*offset)];
}

// Shape (5) gives one row of five columns. The matrix must have a shape of rank 1 or 2, which the
// callers check first.
std::pair<int64_t, int64_t> rowsAndColumns(const TermMatrix& m) {
  const Shape& dims = *m.shape();
  if (dims.size() == 1) return {1, dims[0]};
  return {dims[0], dims[1]};
}

}  // namespace

int64_t checkedCellCount(const std::vector<int64_t>& dims) {
  // An empty shape has one cell. For (2,3,4) the count runs 2, 6, 24.
  int64_t cells = 1;
  for (int64_t d : dims) {
    if (d < 0)
      raise(ErrorKind::ShapeError, "negative dimension in tensor shape {}", shapeText(dims));
    // The limit is tested after each factor, so a later 0 does not rescue a shape whose leading
    // dimensions are already too large.
    if (__builtin_mul_overflow(cells, d, &cells) || cells > kMaxTensorCells)
      raise(ErrorKind::ShapeError, "tensor shape {} has more than {} cells", shapeText(dims),
            kMaxTensorCells);
  }
  return cells;
}

TermPtr makeTerm() { return makePooled<Term>(); }

TermMatrixPtr makeTermMatrix(const std::vector<int64_t>& dims) {
  // The count is checked before anything is allocated for the matrix.
  checkedCellCount(dims);
  return std::make_shared<TermMatrix>(dims);
}

NumericMatrixPtr makeNumericMatrixOfDims(const std::vector<int64_t>& dims) {
  checkedCellCount(dims);
  return std::make_shared<NumericMatrix>(dims);
}

// ---------------------------------------------------------------------------
// Partitioned lists

namespace {

constexpr const char* kBlockKindError =
    "partitioned-matrix combine error: only support numeric or variable expression.";

// The reference is to the matrix's own cell pointer. A position outside the matrix means that a
// block does not fit the size worked out for the whole.
TermPtr& targetCell(TermMatrix& matrix, int64_t row, int64_t column) {
  std::optional<int64_t> offset = matrix.offsetOf({row, column});
  if (!offset)
    raise(ErrorKind::ShapeError, "partitioned-matrix combine error: block ({}, {}) lies outside",
          row, column);
  return matrix.cells()[static_cast<size_t>(*offset)];
}

std::pair<int64_t, int64_t> placeTermMatrix(TermMatrix& matrix, int64_t row, int64_t column,
                                            const TermMatrix& block) {
  const size_t rank = block.shape() ? block.shape()->size() : 0;
  if (rank > 2)
    raise(ErrorKind::RuntimeError, "partitioned-matrix combine error, dim of sub-matrix should <= 2");
  // A block of rank 0 writes nothing and counts as one row without columns, so a neighbour to its
  // right starts at the same column.
  if (rank == 0) return {1, 0};
  auto [rows, columns] = rowsAndColumns(block);
  for (int64_t r = 0; r < rows; ++r) {
    checkStatementInterrupt();
    for (int64_t c = 0; c < columns; ++c)
      targetCell(matrix, row + r, column + c)->add(*cellAt(block, r, c), true);
  }
  return {rows, columns};
}

// A null list is refused with the same error as an item that is not a list.
const List& listOf(const ListItem& item) {
  const auto* list = std::get_if<ListPtr>(&item);
  if (!list || !*list) raise(ErrorKind::TypeError, kBlockKindError);
  return **list;
}

// Places a block that is not a list with its top left cell at (row, column);
// answers the block's (rows, columns).
std::pair<int64_t, int64_t> placeLeaf(TermMatrix& matrix, int64_t row, int64_t column,
                                      const ListItem& item, int32_t itemKind) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  // The recorded kind and what the item really holds must both say element; a null element is
  // refused too.
  if (itemKind != List::kElem || !elem || !*elem) raise(ErrorKind::TypeError, kBlockKindError);
  switch ((*elem)->kind()) {
    case ElemKind::Number:
      // Blocks are added to the cells rather than stored over them, so the target has to start out
      // as zero.
      targetCell(matrix, row, column)->addConstant((*elem)->asNumber());
      return {1, 1};
    case ElemKind::Term:
      targetCell(matrix, row, column)->add(*(*elem)->asTerm(), true);
      return {1, 1};
    case ElemKind::TermMatrix:
      if (!(*elem)->asTermMatrix()) raise(ErrorKind::TypeError, kBlockKindError);
      return placeTermMatrix(matrix, row, column, *(*elem)->asTermMatrix());
    default:
      raise(ErrorKind::TypeError, kBlockKindError);
  }
}

// A block matrix being written: its list, the next block, where that block
// goes, and the side its blocks share (the last block's height or width).
struct BlockLevel {
  // Not owned: the outermost list item keeps the nested lists alive during the walk.
  const List* list;
  size_t next;
  int64_t row;
  int64_t column;
  // The corner where this list began; extent measures from it.
  int64_t firstRow;
  int64_t firstColumn;
  int64_t shared = 0;

  bool stacked() const { return list->blockLayout == List::kStacked; }
  // Moves past a block of the given (rows, columns).
  void advance(std::pair<int64_t, int64_t> block) {
    // Stacked blocks of (2,3) and (1,3) starting at row 0 move row to 2 and then 3, with shared 3,
    // so the extent is (3,3). Side by side, (2,3) and (2,1) move column to 3 and then 4, with
    // shared 2, which gives (2,4).
    if (stacked()) {
      row += block.first;
      shared = block.second;
    } else {
      column += block.second;
      shared = block.first;
    }
  }
  // The (rows, columns) written so far, as one block of the enclosing matrix.
  std::pair<int64_t, int64_t> extent() const {
    return stacked() ? std::pair{row - firstRow, shared} : std::pair{shared, column - firstColumn};
  }
};

}  // namespace

// The matrix must already be large enough for all blocks. For a stacked list of [A, B] and C, with
// A (2,2), B (2,1) and C (1,3), the inner list places A at (0,0) and B at (0,2) and ends as a
// (2,3) block. C then goes to (2,0), and the answer is (3,3).
std::pair<int64_t, int64_t> combinePartitionedMatrix(TermMatrix& matrix, int64_t row,
                                                     int64_t column, const ListItem& item,
                                                     int32_t itemKind) {
  if (itemKind != List::kList) return placeLeaf(matrix, row, column, item, itemKind);
  // Nested lists are walked with a stack of their own, so their depth costs no call stack.
  std::vector<BlockLevel> levels{{&listOf(item), 0, row, column, row, column}};
  for (;;) {
    // This reference is good only until the stack is pushed or popped, so each path below finishes
    // with it first.
    BlockLevel& level = levels.back();
    if (level.next == level.list->size()) {
      // The extent is taken before the pop destroys the level. A finished inner list then counts
      // as one block of the list around it.
      const std::pair<int64_t, int64_t> done = level.extent();
      levels.pop_back();
      if (levels.empty()) return done;
      levels.back().advance(done);
      continue;
    }
    // The position moves on now, so that the walk resumes with the following item once a nested
    // list is done.
    const size_t i = level.next++;
    const List& list = *level.list;
    // Items without a recorded kind use the variant's index instead, which relies on the List kind
    // constants following the order of the variant's alternatives.
    const int32_t kind = i < list.itemKinds.size() ? list.itemKinds[i] : static_cast<int32_t>(list[i].index());
    if (kind == List::kList) {
      // A nested list begins where its parent's next block would go.
      BlockLevel inner{&listOf(list[i]), 0, level.row, level.column, level.row, level.column};
      levels.push_back(inner);
    } else {
      level.advance(placeLeaf(matrix, level.row, level.column, list[i], kind));
    }
  }
}

// ---------------------------------------------------------------------------
// Conversion

namespace {

TermMatrixPtr fromList(const ListPtr& list) {
  // One pass over the list works out the overall size, and a second one writes the blocks into a
  // matrix of that size.
  std::shared_ptr<std::vector<int64_t>> dims = list->combinePartitioned();
  TermMatrixPtr matrix = makeTermMatrix(*dims);
  combinePartitionedMatrix(*matrix, 0, 0, ListItem{list}, List::kList);
  return matrix;
}

TermMatrixPtr fromNumeric(const NumericMatrix& tensor) {
  // The data is laid out by the stored shape, so the cells are filled in that order first and
  // moved afterwards: a stored (2,3) tensor marked as transposed becomes a (3,2) matrix.
  TermMatrixPtr matrix = makeTermMatrix(tensor.storedShape());
  const std::vector<double>& data = tensor.data();
  std::vector<TermPtr>& cells = matrix->cells();
  for (size_t i = 0; i < cells.size() && i < data.size(); ++i) {
    checkStatementInterrupt();
    cells[i]->setConstant(data[i]);
  }
  if (tensor.transposed()) transposeTermMatrix(*matrix);
  return matrix;
}

TermMatrixPtr fromSymbol(const Symbol& symbol) {
  // A symbol without a shape can't be laid out as a matrix, and the caller gets an empty pointer.
  if (!symbol.shape()) return {};
  TermMatrixPtr matrix = makeTermMatrix(*symbol.shape());
  std::vector<TermPtr>& cells = matrix->cells();
  // Entries pair with cells by position; entries beyond the cells are ignored.
  const auto count = static_cast<size_t>(symbol.entryCount());
  // If there are fewer entries than cells, the remaining cells stay as makeTermMatrix left them.
  for (size_t i = 0; i < count && i < cells.size(); ++i) {
    checkStatementInterrupt();
    const auto position = static_cast<int64_t>(i);
    const int32_t type = symbol.entryType(position);
    // A variable becomes a term with coefficient 1, a number becomes a constant, and any other
    // entry type is refused.
    if (type == static_cast<int32_t>(SymbolKind::Var))
      cells[i]->addProduct(symbol.variableAt(position), 1, kProduct);
    else if (type == static_cast<int32_t>(SymbolKind::Numb))
      cells[i]->setConstant(symbol.numberAt(position));
    else
      raise(ErrorKind::TypeError, "unsupported type operation for symbol {}", symbol.name());
  }
  return matrix;
}

// The matrix takes the term over as its only cell, so a caller that wants to keep its own term
// passes a clone.
TermMatrixPtr oneCell(TermPtr term) {
  TermMatrixPtr matrix = makeTermMatrix({1, 1});
  matrix->cells()[0] = std::move(term);
  return matrix;
}

}  // namespace

bool hasVariable(const TermMatrix& m) {
  // A cell counts as constant when it has no monomials; a matrix without cells has no variable.
  return std::any_of(m.cells().begin(), m.cells().end(),
                     [](const TermPtr& cell) { return cell->monoCount() > 0; });
}

// A number or term becomes a (1,1) matrix. An operand that holds a null value, or is of a kind not
// listed, gives an empty pointer, which the caller must check for.
TermMatrixPtr toTermMatrix(const NodePtr& operand) {
  switch (operand->kind()) {
    case ValueKind::List:
      return operand->asList() ? fromList(operand->asList()) : TermMatrixPtr{};
    case ValueKind::NdNumber:
      return operand->asNdNumber() ? fromNumeric(*operand->asNdNumber()) : TermMatrixPtr{};
    case ValueKind::Symbol:
      return operand->asSymbol() ? fromSymbol(*operand->asSymbol()) : TermMatrixPtr{};
    case ValueKind::NmTerm:
      return operand->asNmTerm() ? cloneTermMatrix(*operand->asNmTerm()) : TermMatrixPtr{};
    case ValueKind::Number: {
      TermPtr term = makeTerm();
      term->setConstant(operand->asNumber());
      return oneCell(std::move(term));
    }
    case ValueKind::Term:
      // The term is cloned so that later in-place arithmetic on the matrix does not reach the
      // operand's own term.
      return operand->asTerm() ? oneCell(operand->asTerm()->clone()) : TermMatrixPtr{};
    default:
      return {};
  }
}

NumericMatrixPtr termMatrixToNumericMatrix(const TermMatrix& matrix) {
  // An empty answer means that the matrix can't be written as plain numbers, which is not an
  // error.
  if (hasVariable(matrix)) return {};
  auto tensor = std::make_shared<NumericMatrix>(shapeOf(matrix));
  std::vector<double>& data = tensor->data();
  const std::vector<TermPtr>& cells = matrix.cells();
  for (size_t i = 0; i < cells.size() && i < data.size(); ++i) {
    checkStatementInterrupt();
    data[i] = cells[i]->constant();
  }
  return tensor;
}

void simplifyTensorResult(const NodePtr& node) {
  if (node->kind() != ValueKind::NmTerm || !node->asNmTerm()) return;
  const TermMatrix& matrix = *node->asNmTerm();
  // The numbers are copied out before the node is given its new value, since `matrix` belongs to
  // the value being replaced.
  NumericMatrixPtr tensor = termMatrixToNumericMatrix(matrix);
  if (!tensor) return;
  // A single constant cell 5 turns the node into the number 5, while a constant (2,1) matrix
  // becomes a numeric tensor. A matrix with any variable is left as it is.
  if (matrix.cellCount() == 1)
    node->setNumber(tensor->data()[0]);
  else
    node->setNdNumber(std::move(tensor));
}

// ---------------------------------------------------------------------------
// Element-wise sums and differences

void addTermMatrices(TermMatrix& a, const TermMatrix& b) {
  // The sum is left in `a`. Equal shapes are tried first, so two one-cell matrices are added
  // directly, with or without variables.
  std::vector<TermPtr>& cells = a.cells();
  if (sameShape(a, b)) {
    for (size_t i = 0; i < cells.size(); ++i) {
      checkStatementInterrupt();
      cells[i]->add(*b.cells()[i], true);
    }
    return;
  }
  // Adding a (2,2) matrix to the single constant 5 gives a (2,2) matrix with 5 added to each cell.
  // A single cell that holds a variable is not spread.
  if (a.cellCount() == 1 && cells[0]->monoCount() == 0) {
    // A one-cell constant takes the other operand's form.
    const double constant = cells[0]->constant();
    // New terms are made because `b` must stay unchanged and its cells must not be shared with the
    // result.
    std::vector<TermPtr> spread;
    spread.reserve(b.cells().size());
    for (const TermPtr& cell : b.cells()) {
      checkStatementInterrupt();
      TermPtr term = makeTerm();
      term->setConstant(constant);
      term->add(*cell, true);
      spread.push_back(std::move(term));
    }
    a.cells() = std::move(spread);  // before reshape, which then adds no cells
    a.reshape(shapeOf(b));
    if (b.indexShape()) *a.indexShape() = *b.indexShape();
    a.setTransposed(b.transposed());
    return;
  }
  // Here `a` already has the form of the result, so its cells are changed in place.
  if (b.cellCount() == 1 && b.cells()[0]->monoCount() == 0) {
    const double constant = b.cells()[0]->constant();
    for (const TermPtr& cell : cells) {
      checkStatementInterrupt();
      cell->addConstant(constant);
    }
    return;
  }
  raise(ErrorKind::ShapeError, "terms involved in matrix addition must have same shape");
}

void subTermMatrices(TermMatrix& a, const TermMatrix& b) {
  // Unlike addition, subtraction does not spread a one-cell constant over the other operand.
  if (!sameShape(a, b))
    raise(ErrorKind::ShapeError, "terms involved in matrix subtraction must have same shape");
  std::vector<TermPtr>& cells = a.cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    checkStatementInterrupt();
    cells[i]->subtract(*b.cells()[i], true);
  }
}

// ---------------------------------------------------------------------------
// Products and quotients

void multiplyTermMatrices(TermMatrix& a, const TermMatrix& b) {
  // A one-dimensional operand counts as a single row on either side: (3) times (3,2) gives (1,2),
  // while (3) times (3) is refused because 3 columns meet 1 row. The result is always
  // two-dimensional.
  const size_t rankA = a.shape() ? a.shape()->size() : 0;
  const size_t rankB = b.shape() ? b.shape()->size() : 0;
  if (rankA < 1 || rankA > 2 || rankB < 1 || rankB > 2)
    raise(ErrorKind::TypeError,
          "Error: '*' operator only support 2D matrix multiplication in this version.");
  auto [rows, inner] = rowsAndColumns(a);
  auto [innerB, columns] = rowsAndColumns(b);
  if (inner != innerB)
    raise(ErrorKind::ShapeError,
          "Matrix multiplication of A and B need matched shape: A.shape[1] = B.shape[0]. If you "
          "need element-wise multiplication, use operator '.*'");
  TermMatrixPtr result = makeTermMatrix({rows, columns});
  std::vector<TermPtr>& cells = result->cells();
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t k = 0; k < columns; ++k) {
      checkStatementInterrupt();
      // Cells are in row-major order: with 4 columns, row 1 and column 2 is cell 6.
      Term& sum = *cells[static_cast<size_t>(i * columns + k)];
      for (int64_t j = 0; j < inner; ++j) {
        // Each product is a term of its own, so the cells of both operands stay intact for the
        // other sums that need them.
        TermPtr product = cellAt(a, i, j)->multiply(cellAt(b, j, k));
        sum.add(*product, false);
      }
    }
  }
  // The result is built apart because a row of `a` is read again for each result column. Until
  // this line an error leaves `a` as it was.
  a = std::move(*result);
}

namespace {

// With equal shapes the cells pair by position, and without variables the constant is the whole
// value of a cell, so the callers can work on constants alone.
void checkElementwise(const TermMatrix& a, const TermMatrix& b, const char* operation) {
  if (!sameShape(a, b))
    raise(ErrorKind::ShapeError, "Element-wise operation need both parts have the same shape.");
  if (hasVariable(a) || hasVariable(b))
    raise(ErrorKind::TypeError, "Element-wise {} now only support numeric parameters.", operation);
}

}  // namespace

void elementwiseDivide(TermMatrix& a, const TermMatrix& b) {
  checkElementwise(a, b, "division");
  std::vector<TermPtr>& cells = a.cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    checkStatementInterrupt();
    const double divisor = b.cells()[i]->constant();
    // Divisors are tested one at a time as the division goes along, so the cells ahead of a zero
    // divisor already hold their quotients when the error is raised.
    if (divisor == 0.0)
      raise(ErrorKind::ZeroDivisionError, "Element-wise division encounters divide zero!");
    cells[i]->setConstant(cells[i]->constant() / divisor);
  }
}

void elementwiseMultiply(TermMatrix& a, const TermMatrix& b) {
  checkElementwise(a, b, "multiplication");
  // The product replaces the constant in the cells of `a`; `b` is only read.
  std::vector<TermPtr>& cells = a.cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    checkStatementInterrupt();
    cells[i]->setConstant(cells[i]->constant() * b.cells()[i]->constant());
  }
}

// ---------------------------------------------------------------------------
// Transposition, copies and negation

void transposeTermMatrix(TermMatrix& a) {
  // The cells themselves are moved into the order of the reversed shape, for any rank; a
  // one-dimensional matrix keeps its order.
  const std::vector<int64_t> dims = shapeOf(a);
  const size_t rank = dims.size();
  std::vector<int64_t> reversed(dims.rbegin(), dims.rend());
  std::vector<TermPtr>& cells = a.cells();
  std::vector<TermPtr> moved(cells.size());
  std::vector<int64_t> index(rank, 0);  // row-major multi-index, last fastest
  for (size_t position = 0; position < cells.size(); ++position) {
    int64_t target = 0;
    // This is the row-major offset of the reversed index in the reversed shape. In a (2,3) matrix,
    // position 1 is index (0,1): the loop gives 1 and then 1 * 2 + 0 = 2, which is cell (1,0) of
    // the (3,2) result.
    for (size_t d = rank; d-- > 0;) target = target * dims[d] + index[d];
    moved[static_cast<size_t>(target)] = std::move(cells[position]);
    // Steps the index like a counter: the last dimension goes up, and one that reaches its end
    // returns to 0 and carries into the one before. For (2,3), (0,2) is followed by (1,0).
    for (size_t d = rank; d-- > 0;) {
      if (++index[d] < dims[d]) break;
      index[d] = 0;
    }
  }
  // The index shape is reversed along with the dimensions. It is copied before reshape and written
  // back after it, as is the transposed flag.
  std::vector<int64_t> reversedIndexShape;
  if (a.indexShape()) reversedIndexShape.assign(a.indexShape()->rbegin(), a.indexShape()->rend());
  const bool transposed = a.transposed();
  a.cells() = std::move(moved);  // before reshape, which then adds no cells
  a.reshape(reversed);
  if (!reversedIndexShape.empty()) *a.indexShape() = Shape(reversedIndexShape);
  a.setTransposed(transposed);
}

NumericMatrixPtr copyNumericMatrix(const NumericMatrix& tensor) {
  // A tensor without data gives an empty pointer.
  if (!tensor.dataPtr()) return {};
  auto copy = std::make_shared<NumericMatrix>(tensor.storedShape());
  copy->data() = tensor.data();
  // The data is copied in stored order, so the flag has to go with it for the copy to read the
  // same way.
  copy->setTransposed(tensor.transposed());
  return copy;
}

void negateTermMatrix(const NodePtr& node, const NodePtr& operand) {
  // The operand must hold a term matrix that is not null. Its copy is negated, so the operand
  // keeps its value, and `node` is set only once all cells are done.
  TermMatrixPtr copy = cloneTermMatrix(*operand->asNmTerm());
  for (const TermPtr& cell : copy->cells()) {
    checkStatementInterrupt();
    cell->scale(-1.0);
  }
  node->setNmTerm(std::move(copy));
}

}  // namespace core
