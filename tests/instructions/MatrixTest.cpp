// Term-matrix arithmetic: broadcasting, products, element-wise operations,
// transposition, tensor sums and demotion of constant results.
#include "ExprFixture.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "interp/TermMatrixOps.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Checks the term-matrix operations on small matrices filled with 0, 1, 2, ..., so that each
// expected cell can be worked out by hand. Most tests call the operations directly; these write
// their result into the first argument, changing its shape where needed, so an operand that is
// used again has to be cloned or made afresh. Other tests wrap the matrices in leaf nodes and go
// through an instruction, where errors are checked with expectStmtError instead of expectError. A
// variable in one cell covers the cases whose result cannot become plain numbers.
class MatrixTest : public ExprTest {
 public:
  // A constant term matrix holding 0, 1, 2, ... in storage order.
  static TermMatrixPtr counting(std::vector<int64_t> dims) {
    // The loop below writes through each cell pointer, so makeTermMatrix has to return cells that
    // already hold terms.
    TermMatrixPtr m = makeTermMatrix(dims);
    for (size_t i = 0; i < m->cells().size(); ++i)
      m->cells()[i]->setConstant(static_cast<double>(i));
    return m;
  }
  // Reads the constant part only; a variable in a cell would go unnoticed, so tests with variables
  // look at monoCount() or the value kind.
  static std::vector<double> constants(const TermMatrix& m) {
    std::vector<double> out;
    for (const TermPtr& cell : m.cells()) out.push_back(cell->constant());
    return out;
  }
  static std::vector<int64_t> dims(const TermMatrix& m) { return *m.shape(); }
  NodePtr nmterm(TermMatrixPtr m) {
    NodePtr node = leaf();
    node->setNmTerm(std::move(m));
    return node;
  }
  TermMatrixPtr withVariable(std::vector<int64_t> shape) {
    TermMatrixPtr m = counting(std::move(shape));
    // Cell 0 becomes 0 + 1 * x and the others stay constant; one such cell is enough to keep the
    // matrix from being treated as numeric.
    m->cells()[0]->addProduct(x_, 1.0);
    return m;
  }
  VarPtr x_ = std::make_shared<Var>("x");
};

TEST_F(MatrixTest, AdditionBroadcastsOneCellConstants) {
  TermMatrixPtr one = counting({1, 1});
  one->cells()[0]->setConstant(10);
  // The addition writes into its first argument, and the one-cell matrix is needed again below.
  TermMatrixPtr sum = cloneTermMatrix(*one);
  addTermMatrices(*sum, *counting({2, 3}));
  EXPECT_EQ(dims(*sum), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(constants(*sum), (std::vector<double>{10, 11, 12, 13, 14, 15}));
  TermMatrixPtr other = counting({2, 3});
  // The one-cell operand now stands on the right; 0..5 plus 10 must give the same cells as before.
  addTermMatrices(*other, *one);
  EXPECT_EQ(constants(*other), constants(*sum));

  qarn_test::expectError(
      [&] {
        // Subtraction does not broadcast: the one-cell right operand that addition accepts is a
        // shape error here.
        subTermMatrices(*counting({2, 3}), *one);
      },
      ErrorKind::ShapeError, "terms involved in matrix subtraction must have same shape");
  qarn_test::expectError(
      [&] {
        addTermMatrices(*counting({2, 3}), *counting({3, 2}));
      },
      ErrorKind::ShapeError, "terms involved in matrix addition must have same shape");
}

TEST_F(MatrixTest, ProductShapes) {
  const char* mismatch =
      "Matrix multiplication of A and B need matched shape: A.shape[1] = B.shape[0]. If you need "
      "element-wise multiplication, use operator '.*'";
  TermMatrixPtr a = counting({2, 3});
  multiplyTermMatrices(*a, *counting({3, 4}));
  // The inner dimension 3 drops out. The first cell is 0*0 + 1*4 + 2*8 = 20, the last 3*3 + 4*7 +
  // 5*11 = 92.
  EXPECT_EQ(dims(*a), (std::vector<int64_t>{2, 4}));
  // Row (0 1 2) and (3 4 5) times the 3 x 4 matrix 0..11.
  EXPECT_EQ(constants(*a), (std::vector<double>{20, 23, 26, 29, 56, 68, 80, 92}));
  qarn_test::expectError(
      [&] {
        // A 1 x 1 matrix is no scalar in a product: its one column does not match the two rows of
        // the right operand.
        multiplyTermMatrices(*counting({1, 1}), *counting({2, 2}));
      },
      ErrorKind::ShapeError, mismatch);
  qarn_test::expectError(
      [&] {
        multiplyTermMatrices(*counting({2, 3}), *counting({2, 3}));
      },
      ErrorKind::ShapeError, mismatch);
  qarn_test::expectError([&] { multiplyTermMatrices(*counting({3}), *counting({3})); },
                         ErrorKind::ShapeError, mismatch);
  TermMatrixPtr scaled = counting({1, 1});
  scaled->cells()[0]->setConstant(2);
  // Here the one column matches the one row, so the ordinary product gives 2*0 and 2*1.
  multiplyTermMatrices(*scaled, *counting({1, 2}));
  EXPECT_EQ(constants(*scaled), (std::vector<double>{0, 2}));
  TermMatrixPtr row = counting({3});
  // A one-dimensional left operand acts as a row: 1 x 3 times 3 x 1 gives the single cell 0*0 +
  // 1*1 + 2*2 = 5.
  multiplyTermMatrices(*row, *counting({3, 1}));
  EXPECT_EQ(dims(*row), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(constants(*row), (std::vector<double>{5}));
  qarn_test::expectError(
      [&] {
        // Three dimensions are a TypeError, not a ShapeError, even though the neighbouring sizes
        // match.
        multiplyTermMatrices(*counting({2, 2, 2}), *counting({2, 2}));
      },
      ErrorKind::TypeError,
      "Error: '*' operator only support 2D matrix multiplication in this version.");
  // An outer product whose result would be too large is refused before allocating.
  TermMatrixPtr column = std::make_shared<TermMatrix>(std::vector<int64_t>{100000, 1});
  // Each operand has just 100000 cells, but the product would have 10^10.
  TermMatrixPtr wide = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 100000});
  EXPECT_THROW(multiplyTermMatrices(*column, *wide), Exception);
}

TEST_F(MatrixTest, NumberTimesMatrixGoesThroughTheProduct) {
  expectStmtError(
      [&] {
        op(i_expr_mul, {num(2), nmterm(counting({2, 2}))})->eval();
      },
      ErrorKind::ShapeError,
      "Matrix multiplication of A and B need matched shape: A.shape[1] = B.shape[0]. If "
      "you need element-wise multiplication, use operator '.*'");
  // The number enters the product as a 1 x 1 matrix, so it needs a right operand with one row.
  // Cell 0 keeps its single monomial in x and cell 1 becomes 2 * 1.
  NodePtr product = op(i_expr_mul, {num(2), nmterm(withVariable({1, 2}))})->eval();
  ASSERT_EQ(product->kind(), ValueKind::NmTerm);
  EXPECT_EQ(product->asNmTerm()->cells()[0]->monoCount(), 1);
  EXPECT_EQ(product->asNmTerm()->cells()[1]->constant(), 2);
}

TEST_F(MatrixTest, ElementwiseOperations) {
  TermMatrixPtr a = counting({2, 2});
  TermMatrixPtr b = counting({2, 2});
  b->cells()[0]->setConstant(4);
  elementwiseMultiply(*a, *b);
  // The cells are 0*4, 1*1, 2*2 and 3*3.
  EXPECT_EQ(constants(*a), (std::vector<double>{0, 1, 4, 9}));
  qarn_test::expectError(
      [&] {
        // The divisor's cell 0 holds 0.
        elementwiseDivide(*counting({2, 2}), *counting({2, 2}));
      },
      ErrorKind::ZeroDivisionError, "Element-wise division encounters divide zero!");
  qarn_test::expectError(
      [&] {
        // Cell 0 of this divisor has the constant 0 plus x, so the type check has to win over the
        // check for a zero divisor.
        elementwiseDivide(*counting({2, 2}), *withVariable({2, 2}));
      },
      ErrorKind::TypeError, "Element-wise division now only support numeric parameters.");
  qarn_test::expectError(
      [&] {
        elementwiseMultiply(*withVariable({2, 2}), *counting({2, 2}));
      },
      ErrorKind::TypeError, "Element-wise multiplication now only support numeric parameters.");
  qarn_test::expectError(
      [&] {
        // Both sides have four cells; equal cell counts do not make equal shapes.
        elementwiseDivide(*counting({2, 2}), *counting({4}));
      },
      ErrorKind::ShapeError, "Element-wise operation need both parts have the same shape.");
  // Through the instruction the helper's error carries the statement's location.
  expectStmtError(
      [&] {
        op(i_expr_ediv, {nmterm(counting({2, 2})), nmterm(counting({4}))})->eval();
      },
      ErrorKind::ShapeError, "Element-wise operation need both parts have the same shape.");
}

TEST_F(MatrixTest, Transpose) {
  TermMatrixPtr m = counting({2, 3});
  // Cell (1, 2) of the 2 x 3 matrix sits at 1*3 + 2 = 5. After the transposition it is cell (2, 1)
  // of a 3 x 2 matrix, at 2*2 + 1 = 5 again.
  TermPtr cell12 = m->cells()[5];
  transposeTermMatrix(*m);
  EXPECT_EQ(dims(*m), (std::vector<int64_t>{3, 2}));
  EXPECT_EQ(constants(*m), (std::vector<double>{0, 3, 1, 4, 2, 5}));
  EXPECT_EQ(m->cells()[5], cell12);  // terms move, they are not copied
  TermMatrixPtr cube = counting({2, 3, 4});
  transposeTermMatrix(*cube);
  // The whole list of dimensions is reversed, not just the last two swapped.
  EXPECT_EQ(dims(*cube), (std::vector<int64_t>{4, 3, 2}));
  // Cell (a, b, c) = 12a + 4b + c lands at (c, b, a).
  EXPECT_EQ(cube->cells()[*cube->offsetOf({3, 2, 1})]->constant(), 12 + 8 + 3);

  NodePtr listT =
      op(i_expr_transpose, {elems({elems({num(1), num(2)}), elems({num(3), num(4)})})})->eval();
  ASSERT_EQ(listT->kind(), ValueKind::NdNumber);
  // The numeric tensor is only marked as transposed and its data keeps the old order 1, 2, 3, 4.
  // Code that reads data() directly must take the mark into account, as toTermMatrix does when it
  // yields 1, 3, 2, 4.
  EXPECT_TRUE(listT->asNdNumber()->transposed());
  EXPECT_EQ(listT->asNdNumber()->data(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(constants(*toTermMatrix(listT)), (std::vector<double>{1, 3, 2, 4}));
  EXPECT_EQ(evalNumber(op(i_expr_transpose, {num(3)})), 3);
  expectStmtError([&] { op(i_expr_transpose, {str("a")})->eval(); }, ErrorKind::TypeError,
                  "unsupported operand type(s) for transpose: 'string'");
}

TEST_F(MatrixTest, TensorSumAndSimplify) {
  NodePtr tensor = leaf();
  auto data = std::make_shared<NumericMatrix>(std::vector<int64_t>{3});
  data->data() = {1, 2, 3};
  tensor->setNdNumber(data);
  EXPECT_EQ(evalNumber(op(i_tensor_sum, {tensor})), 6);
  EXPECT_EQ(evalNumber(op(i_tensor_sum, {nmterm(counting({2, 2}))})), 6);
  // With a variable in one cell the sum stays a term, whereas the constant matrix above collapses
  // to the number 0 + 1 + 2 + 3 = 6.
  EXPECT_EQ(op(i_tensor_sum, {nmterm(withVariable({2, 2}))})->eval()->kind(), ValueKind::Term);
  expectStmtError([&] { op(i_tensor_sum, {str("a")})->eval(); }, ErrorKind::TypeError,
                  "Error: sum() function cannot be applied to this type of data");

  NodePtr node = nmterm(counting({1, 1}));
  node->asNmTerm()->cells()[0]->setConstant(7);
  // The node itself is changed: one constant cell becomes a number, a larger constant matrix a
  // numeric tensor of the same shape, and a matrix with a variable stays as it is.
  simplifyTensorResult(node);
  EXPECT_EQ(node->asNumber(), 7);
  node = nmterm(counting({2, 2}));
  simplifyTensorResult(node);
  ASSERT_EQ(node->kind(), ValueKind::NdNumber);
  EXPECT_EQ(node->asNdNumber()->shape(), (std::vector<int64_t>{2, 2}));
  node = nmterm(withVariable({2, 2}));
  simplifyTensorResult(node);
  EXPECT_EQ(node->kind(), ValueKind::NmTerm);
}

// Cell counts are 64-bit products checked against a limit: 2^16 x 2^16
// cells would wrap to 0 in 32 bits and the writes run past the storage.
TEST_F(MatrixTest, CellCountsAreCheckedIn64Bits) {
  EXPECT_EQ(checkedCellCount({3, 4}), 12);
  // With no dimensions the count is the empty product, 1.
  EXPECT_EQ(checkedCellCount({}), 1);
  // The second shape overflows even 64 bits, so multiplying first and comparing afterwards would
  // not do. The negative dimension needs its own check, because a product of -3 lies below the
  // limit.
  const struct {
    std::vector<int64_t> dims;
    const char* message;
  } cases[] = {
      {{65536, 65536}, "tensor shape (65536,65536) has more than 134217728 cells"},
      {{INT64_MAX, 2}, "tensor shape (9223372036854775807,2) has more than 134217728 cells"},
      {{3, -1}, "negative dimension in tensor shape (3,-1)"},
  };
  for (const auto& c : cases)
    qarn_test::expectError([&] { checkedCellCount(c.dims); }, ErrorKind::ShapeError, c.message);
  // A symbol of such a shape is refused before any cell is made.
  auto symbol = std::make_shared<Symbol>("x", SymbolKind::Var, SetPtr{}, 4, EntryPtr{});
  symbol->setShape(std::make_shared<Shape>(std::vector<int64_t>{65536, 65536}));
  NodePtr node = leaf();
  node->setSymbol(symbol);
  qarn_test::expectError([&] { toTermMatrix(node); }, ErrorKind::ShapeError,
                         "tensor shape (65536,65536) has more than 134217728 cells");
}

TEST_F(MatrixTest, SymbolsAndOtherKinds) {
  auto symbol = std::make_shared<Symbol>("p", SymbolKind::Numb, SetPtr{}, 4, EntryPtr{});
  symbol->setShape(std::make_shared<Shape>(std::vector<int64_t>{2}));
  symbol->addEntry(makeEntry(std::make_shared<Tuple>(), 1.5));
  // The entry count fits the shape, but the text cannot become a term, so the conversion raises an
  // error naming the symbol.
  symbol->addEntry(makeEntry(std::make_shared<Tuple>(), std::string("s")));
  NodePtr node = leaf();
  node->setSymbol(symbol);
  qarn_test::expectError([&] { toTermMatrix(node); }, ErrorKind::TypeError,
                         "unsupported type operation for symbol p");
  auto shapeless = std::make_shared<Symbol>("q", SymbolKind::Numb, SetPtr{}, 4, EntryPtr{});
  node->setSymbol(shapeless);
  // A symbol without a shape, like a plain string, gives a null pointer and no error, so callers
  // must test the result before using it.
  EXPECT_EQ(toTermMatrix(node), nullptr);
  EXPECT_EQ(toTermMatrix(str("a")), nullptr);
}

}  // namespace
}  // namespace core
