// The helpers called directly: the reformulations of quotients and
// reciprocals, and the placement of partitioned-matrix blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/TermReformulation.h"
#include "interp/ConstraintRegistry.h"
#include "interp/TermMatrixOps.h"
#include "values/Elem.h"
#include "values/List.h"

namespace core {
namespace {

// Calls the helpers behind term rewriting and matrix assembly without going through model text.
// The fixture owns a bare model with two unbounded variables, whose counter for auxiliary names
// has already been moved on; the tests look up the created variables by the names that follow from
// it. The test of auxiliary rows uses a full instance instead, because it also checks what that
// instance registers. The matrix tests build nested lists by hand, place them into a target and
// read its cells back as text.
class TermHelpersTest : public ::testing::Test {
 public:
  TermHelpersTest() {
    x_ = model_.addVariable("x", kContinuous, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
    y_ = model_.addVariable("y", kContinuous, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
    // Seven advances make the first auxiliary name end in 7, which shows that the number comes
    // from the model's counter and is not counted anew in each call.
    for (int i = 0; i < 7; ++i) model_.advanceAuxVariableCounter();
  }
  TermPtr termOf(const VarPtr& var, double constant = 0) {
    auto term = std::make_shared<Term>();
    term->addProduct(var, 1.0);
    term->setConstant(constant);
    return term;
  }
  // at() throws on an unknown name, so a wrongly named auxiliary variable fails the test here
  // instead of giving a null reference.
  const Var& var(const std::string& name) { return *model_.variables().at(name); }

  FlatModel model_{"m"};
  VarPtr x_;
  VarPtr y_;
};

TEST_F(TermHelpersTest, QuotientAndReciprocal) {
  TermPtr numerator = termOf(x_, 1);
  // For (x + 1) / y the steps are a = x + 1 with number 7, b = y with 8, and the fraction 1 / b
  // with 9. The result is the single product a * fraction.
  TermPtr quotient = reformulateQuotient(model_, "c", numerator, termOf(y_));
  const Var& a = var("@@c_a_7");
  const Var& b = var("@@c_b_8");
  const Var& fraction = var("@@c_b_frac_9");
  // The pointers are equal, so the term is shared: changing numerator after the call would also
  // change the variable's definition.
  EXPECT_EQ(a.definition(), numerator) << "the operand itself defines the variable";
  const Mono& reciprocal = *fraction.definition()->monos()[0];
  EXPECT_EQ(reciprocal.type(), kReciprocal);
  EXPECT_EQ(reciprocal.factor(0).get(), &b);
  ASSERT_EQ(quotient->monoCount(), 1);
  EXPECT_EQ(quotient->monos()[0]->factors(),
            (std::vector<VarPtr>{model_.variables().at("@@c_a_7"),
                                 model_.variables().at("@@c_b_frac_9")}));
  for (const Var* aux : {&a, &b, &fraction}) {
    EXPECT_EQ(aux->varClass(), kAuxiliary);
    EXPECT_EQ(aux->lower(), -kInfinity);
  }

  // This is 3 / (x + 1). The numerator ends up as the coefficient inside the fraction's
  // definition, and the returned term refers to that fraction.
  TermPtr inverse = reformulateReciprocal(model_, "d", termOf(x_, 1), 3);
  EXPECT_EQ(var("@@d_frac_10").definition()->toString(), "x +1");
  const Mono& scaled = *var("@@d_b_frac_11").definition()->monos()[0];
  EXPECT_EQ(scaled.type(), kReciprocal);
  EXPECT_EQ(scaled.coef(), 3);
  EXPECT_EQ(inverse->monos()[0]->factor(0).get(), &var("@@d_b_frac_11"));
  // The quotient used 7 to 9 and the reciprocal 10 and 11, so 12 is the next free number.
  EXPECT_EQ(model_.auxVariableCounter(), 12);
}

TEST(AuxiliaryRows, NamesComeFromTheirOwnCounterAndAreNeverReused) {
  ModelInstance instance;
  FlatModel& model = instance.model();
  VarPtr x = model.addVariable("x", kInteger, Bound::finite(0), Bound::finite(9), 0, 0);
  auto term = std::make_shared<Term>();
  term->addProduct(x, 1.0);
  addAuxConstraint(instance, model, "c_1", "_a", term, kUpperOnly, 2);
  // A refused bound kind still uses up its number.
  qarn_test::expectError(
      [&] { addAuxConstraint(instance, model, "c_1", "_b", term, 9, 0); }, ErrorKind::ValueError,
      "unsupported bound kind 9 for constraint c_1_b_1");
  EXPECT_FALSE(addUnequalAuxConstraint(instance, "d_1", "_b", term, kLowerOnly, 4, 2));
  EXPECT_EQ(model.getConstraint("c_1_a_0")->toString(), "x <= 2");
  EXPECT_EQ(model.getConstraint("d_1_b_2")->flags(), 2u);
  // Three calls used 0, 1 and 2. The refused one counts too, which is why the row of d_1 ends in
  // 2.
  EXPECT_EQ(model.auxConstraintCounter(), 3);
  EXPECT_EQ(instance.constraints().count(), 0u) << "auxiliary rows are not registered";
}

// --- partitioned matrices ----------------------------------------------------------

ListPtr listOf(int32_t layout, const std::vector<ListItem>& items) {
  auto list = std::make_shared<List>();
  list->blockLayout = layout;
  // Each item is stored with a tag for its kind, taken from what the variant holds, since the
  // placement code is told by tag whether to descend into a list or place a block.
  for (const ListItem& item : items)
    list->append(std::holds_alternative<ListPtr>(item) ? List::kList : List::kElem, item);
  return list;
}

std::vector<std::string> texts(const TermMatrix& m) {
  std::vector<std::string> result;
  for (const TermPtr& cell : m.cells()) result.push_back(cell->toString());
  return result;
}

TermMatrixPtr constants(std::vector<int64_t> dims, double first) {
  TermMatrixPtr m = makeTermMatrix(dims);
  // The cells are shared pointers, so the constant can be set through a const reference. Numbers
  // run on in storage order: a 2 by 2 matrix starting at 5 holds 5, 6, 7, 8.
  for (const TermPtr& cell : m->cells()) cell->setConstant(first++);
  return m;
}

TEST_F(TermHelpersTest, PartitionedMatrixBlocks) {
  using Size = std::pair<int64_t, int64_t>;
  TermMatrixPtr target = makeTermMatrix({1, 2});
  ListPtr row = listOf(List::kNoLayout, {makeElem(termOf(x_)), makeElem(termOf(y_))});
  // The result is the size covered, rows before columns. A list without a layout places its items
  // side by side.
  EXPECT_EQ(combinePartitionedMatrix(*target, 0, 0, row, List::kList), Size(1, 2));
  EXPECT_EQ(texts(*target), (std::vector<std::string>{"x", "y"}));
  // Blocks add into the cells they cover.
  combinePartitionedMatrix(*target, 0, 1, makeElem(3.0), List::kElem);
  EXPECT_EQ(texts(*target)[1], "y +3");

  TermMatrixPtr square = makeTermMatrix({2, 2});
  // The outer list stacks two rows, each of which lays out two numbers side by side, so the second
  // row starts one row down.
  ListPtr column = listOf(List::kStacked, {listOf(List::kSideBySide, {makeElem(1.0), makeElem(2.0)}),
                                           listOf(List::kSideBySide, {makeElem(3.0), makeElem(4.0)})});
  EXPECT_EQ(combinePartitionedMatrix(*square, 0, 0, column, List::kList), Size(2, 2));
  EXPECT_EQ(texts(*square), (std::vector<std::string>{"1", "2", "3", "4"}));

  TermMatrixPtr wide = makeTermMatrix({2, 5});
  ListPtr blocks = listOf(List::kNoLayout, {makeElem(constants({2, 2}, 1)), makeElem(constants({2, 3}, 5))});
  EXPECT_EQ(combinePartitionedMatrix(*wide, 0, 0, blocks, List::kList), Size(2, 5));
  // The second block starts at column 2, after the two columns of the first. Row 0 is therefore 1,
  // 2 and then 5, 6, 7, and row 1 is 3, 4 and then 8, 9, 10.
  EXPECT_EQ(texts(*wide), (std::vector<std::string>{"1", "2", "5", "6", "7", "3", "4", "8", "9", "10"}));

  TermMatrixPtr tall = makeTermMatrix({5, 2});
  ListPtr stacked = listOf(List::kStacked, {makeElem(constants({2, 2}, 1)), makeElem(constants({3, 2}, 5))});
  EXPECT_EQ(combinePartitionedMatrix(*tall, 0, 0, stacked, List::kList), Size(5, 2));
  // Cell 9 is row 4, column 1, the last cell of the lower block, which counts from 5 to 10.
  EXPECT_EQ(texts(*tall)[9], "10");

  // A one-dimensional block is one row.
  TermMatrixPtr line = makeTermMatrix({1, 3});
  EXPECT_EQ(combinePartitionedMatrix(*line, 0, 0, makeElem(constants({3}, 1)), List::kElem), Size(1, 3));
  EXPECT_EQ(texts(*line), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TermHelpersTest, PartitionedMatrixErrors) {
  TermMatrixPtr target = makeTermMatrix({2, 2});
  qarn_test::expectError(
      [&] { combinePartitionedMatrix(*target, 0, 0, makeElem(std::string("a")), List::kElem); },
      ErrorKind::TypeError,
      "partitioned-matrix combine error: only support numeric or variable expression.");
  // The value is a number that would be accepted as an element, so the tag alone causes this
  // refusal.
  qarn_test::expectError(
      [&] { combinePartitionedMatrix(*target, 0, 0, makeElem(1.0), List::kTuple); },
      ErrorKind::TypeError,
      "partitioned-matrix combine error: only support numeric or variable expression.");
  qarn_test::expectError(
      [&] {
        combinePartitionedMatrix(*target, 0, 0, makeElem(constants({2, 2, 2}, 1)), List::kElem);
      },
      ErrorKind::RuntimeError, "partitioned-matrix combine error, dim of sub-matrix should <= 2");
  // The block has a legal shape but starts at (1, 1) in a 2 by 2 target. Its first cell fits and
  // the next one, at (1, 2), does not.
  qarn_test::expectError(
      [&] { combinePartitionedMatrix(*target, 1, 1, makeElem(constants({2, 2}, 1)), List::kElem); },
      ErrorKind::ShapeError, "partitioned-matrix combine error: block (1, 2) lies outside");
}

}  // namespace
}  // namespace core
