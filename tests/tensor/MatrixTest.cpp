// Term and numeric matrices: lookups, suffixes, copies and the bracketed text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "algebra/FormatNdArray.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace {

using core::ErrorKind;
using core::NumericMatrix;
using core::TermMatrix;

// A numeric matrix of `dims` holding 0, 1, 2, ... (or the given values).
std::shared_ptr<NumericMatrix> numbers(std::vector<int64_t> dims, std::vector<double> values = {}) {
  auto m = std::make_shared<NumericMatrix>(std::move(dims));
  // The constructor has already sized the data from the dimensions, so the loop only fills it. Too
  // few given values throw std::out_of_range from at(); surplus ones are not read.
  for (size_t i = 0; i < m->data().size(); ++i)
    m->data()[i] = values.empty() ? static_cast<double>(i) : values.at(i);
  return m;
}

// A term matrix of `dims` whose cell i is the constant i.
std::shared_ptr<TermMatrix> constants(std::vector<int64_t> dims) {
  auto m = std::make_shared<TermMatrix>(dims);
  for (size_t i = 0; i < m->cells().size(); ++i) m->cells()[i]->setConstant(static_cast<double>(i));
  return m;
}

// A list of number rows: {{1, 2}, {3}} is the literal [[1, 2], [3]].
core::ListPtr rowsList(const std::vector<std::vector<double>>& rows) {
  auto list = std::make_shared<core::List>();
  // Rows may differ in length; the list tests below use that to build literals that do not fit
  // their shape.
  for (const auto& row : rows) {
    auto inner = std::make_shared<core::List>();
    for (double v : row) inner->append(core::List::kElem, core::makeElem(v));
    list->append(core::List::kList, inner);
  }
  return list;
}

// Without a line break find() gives npos, and substr() then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The last axis stays on one line, and each new line is indented by one blank for each bracket
// still open: in the 2 x 2 x 2 case "[2, 3]" stands after two blanks and "[[4, 5]" after one. An
// axis of length 0 still shows its brackets.
TEST(MatrixText, LaysOutNestedAxes) {
  EXPECT_EQ(numbers({2, 3}, {1, 2, 3, 4, 5, 6})->toString(), "[[1, 2, 3],\n [4, 5, 6]]");
  EXPECT_EQ(constants({2, 2, 2})->toString(),
            "[[[0, 1],\n  [2, 3]],\n [[4, 5],\n  [6, 7]]]");
  EXPECT_EQ(numbers({3})->toString(), "[0, 1, 2]");
  EXPECT_EQ(numbers({2, 0})->toString(), "[[],\n []]");
  // A matrix without dimensions shows its one cell.
  EXPECT_EQ(numbers({}, {7})->toString(), "7");
  EXPECT_EQ(constants({})->toString(), "0");
}

TEST(MatrixText, TruncatesLongAxesOfLargeMatrices) {
  // 50 term cells print whole; past 50 every axis longer than 6 is elided.
  EXPECT_EQ(firstLine(constants({5, 10})->toString()), "[[ 0,  1,  2,  3,  4,  5,  6,  7,  8,  9],");
  EXPECT_EQ(constants({51})->toString(), "[ 0,  1,  2, ... 48, 49, 50]");
  // 9 x 6 makes 54 cells, so long axes are elided, but 6 columns are not longer than 6 and stay
  // whole. Of the 9 rows the first three are shown, and the text resumes at row 6, whose first
  // cell is 6 * 6 = 36.
  std::string rows = constants({9, 6})->toString();
  EXPECT_EQ(firstLine(rows), "[[ 0,  1,  2,  3,  4,  5],");
  EXPECT_NE(rows.find("],\n ...\n [36,"), std::string::npos) << rows;

  // Numeric matrices have a higher limit than term matrices: 1000 cells print whole, 1001 do not.
  // The widest shown value, 1000, has four characters, so 0 is padded with three blanks.
  EXPECT_EQ(numbers({1000})->toString().find("..."), std::string::npos);
  EXPECT_EQ(numbers({1001})->toString(), "[   0,    1,    2, ...  998,  999, 1000]");
  // Only the shown values are measured: 500.5 is elided, so no decimals.
  auto elided = numbers({1001});
  elided->data()[500] = 500.5;
  EXPECT_EQ(elided->toString(), "[   0,    1,    2, ...  998,  999, 1000]");
}

// One layout serves the whole matrix. Whole numbers print without decimals, a fraction or a NaN
// gives the other values five decimals, and 1e10 switches to exponents while 9999999999 is still
// written out. Beside five-decimal values, 0 and nan stand bare, without padding.
TEST(MatrixText, FormatsNumbersByTheirWidestValue) {
  struct Case {
    std::vector<double> values;
    const char* text;
  } cases[] = {
      {{0.5, 0}, "[0.50000, 0]"},
      {{1, 22, -3}, "[ 1, 22, -3]"},
      {{-0.25, 100}, "[ -0.25000, 100.00000]"},
      {{1e10, 1}, "[1.000000e+10, 1.000000e+00]"},
      {{9999999999.0, 0}, "[9999999999,          0]"},
      {{NAN, 1}, "[nan,   1.00000]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbers({static_cast<int64_t>(c.values.size())}, c.values)->toString(), c.text);
}

TEST(MatrixText, AlignsAndCapsTermCells) {
  EXPECT_EQ(constants({2})->toString(), "[0, 1]");
  auto wide = constants({2});
  wide->cells()[1]->setConstant(-22.5);
  // The widest cell, "-22.5", has five characters, so the 0 is padded with four blanks.
  EXPECT_EQ(wide->toString(), "[    0, -22.5]");

  auto x = std::make_shared<core::Var>(std::string(150, 'x'));
  auto pair = std::make_shared<TermMatrix>(std::vector<int64_t>{2});
  // With factor 1 the term's text is the bare name, 150 characters. Beside another cell it is cut
  // to 97 characters and "...", 100 in all, and the 0 next to it gets 99 blanks to reach the same
  // width.
  pair->cells()[0]->addProduct(x, 1.0);
  EXPECT_EQ(pair->toString(), "[" + std::string(97, 'x') + "..., " + std::string(99, ' ') + "0]");
  // The cell of a one-cell matrix has no column to align with and prints uncut.
  auto single = std::make_shared<TermMatrix>(std::vector<int64_t>{1});
  single->cells()[0]->addProduct(x, 1.0);
  EXPECT_EQ(single->toString(), "[" + std::string(150, 'x') + "]");
}

TEST(MatrixLookup, ChecksEveryIndexAgainstItsDimension) {
  auto terms = constants({2, 3});
  auto nums = numbers({2, 3});
  struct Case {
    std::vector<int32_t> index;
    // Row-major position in the 2 x 3 matrix: {1, 2} is 1 * 3 + 2 = 5. The same sum for {0, 5}
    // also gives 5 and for {1, -1} gives 2, both existing cells, so only a check of each index
    // against its own dimension refuses them.
    int position;  // -1: no cell
  } cases[] = {
      {{0, 0}, 0}, {{1, 2}, 5}, {{0, 5}, -1}, {{1, -1}, -1}, {{2, 0}, -1},
      {{0}, -1},   {{0, 0, 0}, -1}, {{}, -1},
  };
  for (const Case& c : cases) {
    // The numeric matrix takes 64-bit indices, the term matrix 32-bit ones.
    std::vector<int64_t> wide(c.index.begin(), c.index.end());
    SCOPED_TRACE(testing::PrintToString(c.index));
    if (c.position < 0) {
      EXPECT_EQ(terms->at(c.index), nullptr);
      // A missing cell is a null pointer in a term matrix but NaN in a numeric one. NaN compares
      // unequal even to itself, hence isnan().
      EXPECT_TRUE(std::isnan(nums->at(wide)));
    } else {
      EXPECT_EQ(terms->at(c.index), terms->cells()[static_cast<size_t>(c.position)]);
      EXPECT_EQ(nums->at(wide), c.position);
    }
  }
  EXPECT_EQ(nums->atFlat(5), 5);
  // Flat access throws for a position outside 0 to 5 instead of answering NaN.
  EXPECT_THROW(nums->atFlat(6), std::out_of_range);
  EXPECT_THROW(nums->atFlat(-1), std::out_of_range);
}

TEST(MatrixLookup, TransposedMatricesReadTheirIndicesReversed) {
  auto nums = numbers({2, 3});
  nums->setTransposed(true);
  EXPECT_EQ(nums->shape(), (std::vector<int64_t>{3, 2}));
  // The stored cells stay where they are; the index is reversed before the lookup. {2, 1} reads
  // stored {1, 2}, which is 1 * 3 + 2 = 5, and {0, 1} reads stored {1, 0}, which is 3.
  EXPECT_EQ(nums->at({2, 1}), 5);
  EXPECT_EQ(nums->at({0, 1}), 3);
  // Reversed, this is {2, 1}, and the stored matrix has only rows 0 and 1.
  EXPECT_TRUE(std::isnan(nums->at({1, 2})));
  EXPECT_EQ(nums->toString(), "[[0, 3],\n [1, 4],\n [2, 5]]");

  auto terms = constants({2, 3});
  terms->setTransposed(true);
  EXPECT_EQ(terms->at({2, 1}), terms->cells()[5]);
  EXPECT_EQ(terms->at({1, 2}), nullptr);
}

TEST(NumericMatrixSuffix, AnswersShapeRowAndCol) {
  auto plain = numbers({2, 3});
  auto seen = numbers({2, 3});
  seen->setTransposed(true);
  auto line = numbers({4});
  struct Case {
    std::shared_ptr<NumericMatrix> matrix;
    const char* name;
    std::vector<double> values;
  } cases[] = {
      {plain, "row", {2}},   {plain, "col", {3}},     {plain, "shape", {2, 3}},
      {seen, "row", {3}},    {seen, "col", {2}},      {seen, "shape", {3, 2}},
      {line, "shape", {4}},  {line, "row", {4}},
  };
  for (const Case& c : cases) {
    // A fresh vector for each case, so no value is left over from the one before.
    std::vector<double> out;
    EXPECT_TRUE(c.matrix->suffix(c.name, out)) << c.name;
    EXPECT_EQ(out, c.values) << c.name;
  }
  std::vector<double> out;
  // An unknown name is answered with false and leaves the output as it was.
  EXPECT_FALSE(plain->suffix("rows", out));
  EXPECT_TRUE(out.empty());
  EXPECT_THROW(line->suffix("col", out), std::out_of_range);
  // This matrix is not owned by a shared_ptr, and suffix() then throws std::bad_weak_ptr even for
  // a name it knows. Code that asks for suffixes must hold the matrix through a shared_ptr, as
  // numbers() returns it.
  NumericMatrix unshared(std::vector<int64_t>{2});
  EXPECT_THROW(unshared.suffix("row", out), std::bad_weak_ptr);
}

TEST(MatrixShape, CountsCellsIn64BitsAndRefusesOverflow) {
  EXPECT_EQ(TermMatrix(std::vector<int64_t>{}).cellCount(), 1);
  EXPECT_EQ(NumericMatrix(std::vector<int64_t>{3, 0}).data().size(), 0u);
  // 2^16 x 2^16 overflows 32 bits but is a plain 64-bit count.
  EXPECT_EQ(core::Shape({65536, 65536}).cellCount(), int64_t{1} << 32);
  // The product is 2^64, which wraps to 0 in 64 bits and would pass for an empty matrix.
  const std::vector<int64_t> huge{int64_t{1} << 32, int64_t{1} << 32};
  qarn_test::expectError([&] { TermMatrix m(huge); }, ErrorKind::OverflowError,
                         "shape has too many cells to be represented");
  qarn_test::expectError([&] { NumericMatrix m(huge); }, ErrorKind::OverflowError,
                         "shape has too many cells to be represented");
  // Unsigned dimensions are checked too: 2^63 is one more than the largest signed 64-bit count.
  qarn_test::expectError([] { NumericMatrix m(std::vector<uint64_t>{uint64_t{1} << 63}); },
                         ErrorKind::OverflowError, "shape has too many cells to be represented");
}

TEST(NumericMatrixFromList, TakesTheShapeAndLeavesInOrder) {
  auto m = std::make_shared<NumericMatrix>(rowsList({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(m->storedShape(), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(m->data(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // The shape follows the first row: extra leaves are ignored, missing ones refused.
  EXPECT_EQ(NumericMatrix(rowsList({{1, 2}, {3, 4, 5}})).data(), (std::vector<double>{1, 2, 3, 4}));
  // Two rows of three, after the first row, need 6 values, and the list holds 3 + 2 = 5.
  qarn_test::expectError([] { NumericMatrix m(rowsList({{1, 2, 3}, {4, 5}})); },
                         ErrorKind::ShapeError, "matrix literal holds 5 values, its shape needs 6");

  // A leaf that is not a number fails with a standard exception, not a core::Exception, so
  // expectError would not catch it.
  auto strings = std::make_shared<core::List>();
  strings->append(core::List::kElem, core::makeElem(std::string("a")));
  EXPECT_THROW(NumericMatrix{strings}, std::bad_variant_access);
  auto tuples = std::make_shared<core::List>();
  tuples->append(core::List::kTuple, std::make_shared<core::Tuple>());
  EXPECT_THROW(NumericMatrix{tuples}, std::bad_variant_access);
}

TEST(TermMatrixCopy, ClonesCellsAndKeepsLayout) {
  auto source = constants({2, 3});
  source->setTransposed(true);
  auto copy = core::cloneTermMatrix(*source);
  EXPECT_EQ(*copy->shape(), *source->shape());
  EXPECT_EQ(*copy->indexShape(), *source->indexShape());
  EXPECT_TRUE(copy->transposed());
  // Compares pointers: the copy has a shape object of its own with equal contents.
  EXPECT_NE(copy->shape(), source->shape());
  for (size_t i = 0; i < 6; ++i) EXPECT_NE(copy->cells()[i], source->cells()[i]);
  copy->cells()[4]->setConstant(40);
  EXPECT_EQ(source->cells()[4]->constant(), 4);

  // A default-made matrix has no shape object at all, unlike one made with an empty dimension
  // list, which has one cell.
  auto empty = core::cloneTermMatrix(TermMatrix());
  EXPECT_EQ(empty->shape(), nullptr);
  EXPECT_EQ(empty->cellCount(), 0);

  // emptyLike() takes over the shape but neither the transposed mark nor the cell contents.
  auto like = TermMatrix::emptyLike(*source);
  EXPECT_EQ(*like->shape(), *source->shape());
  EXPECT_FALSE(like->transposed());
  EXPECT_EQ(like->cells()[4]->constant(), 0);
}

TEST(TermMatrixCopy, HashSumsCellHashes) {
  auto x = std::make_shared<core::Var>("x");
  auto m = std::make_shared<TermMatrix>(std::vector<int64_t>{2});
  m->cells()[0]->addProduct(x, 2.0);
  m->cells()[1]->addProduct(x, 3.0);
  // A sum does not depend on the order of the cells, so two matrices with the same cells in other
  // places hash alike; equal hashes do not prove equal matrices.
  EXPECT_EQ(m->hash(), m->cells()[0]->hash() + m->cells()[1]->hash());
  EXPECT_NE(m->hash(), 0u);
  EXPECT_EQ(TermMatrix().hash(), 0u);
}

TEST(FormatNdArray, VisitsShownIndicesInLayoutOrder) {
  std::vector<core::IndexList> seen;
  // With eliding asked for, 16 cells are enough for it. The axis of 8 shows 0, 1, 2, 5, 6 and 7,
  // which makes 2 * 6 = 12 indices with the last axis running fastest.
  core::forEachShownIndex({2, 8}, true, [&](const core::IndexList& i) { seen.push_back(i); });
  ASSERT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen[3], (core::IndexList{0, 5}));
  EXPECT_EQ(seen[11], (core::IndexList{1, 7}));
}

}  // namespace
