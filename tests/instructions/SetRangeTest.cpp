// Integer ranges, cross products, empty sets and tuple builders.
#include "ExprFixture.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

using SetRangeTest = ExprTest;

// Collects the first component of each member in visiting order. That component must be a number,
// so use it for numeric sets of one dimension.
std::vector<double> members(const Set& set) {
  std::vector<double> values;
  forEachMember(set, TuplePtr{}, [&](const TuplePtr& m) { values.push_back((*m)[0]->asNumber()); });
  return values;
}

// i_set_range takes the size of the step and turns it toward the end, so 1 to 5 by -2 still gives
// 1, 3, 5. i_set_range2 keeps the sign, so 5 to 1 by +1 is empty. A step that overshoots, as in 1
// to 2 by 5, leaves the start alone.
TEST_F(SetRangeTest, RangesPointTowardTheEnd) {
  struct Case {
    Instruction op;
    double from, upto, step;
    std::vector<double> expected;
  } cases[] = {
      {i_set_range, 1, 5, 2, {1, 3, 5}},
      {i_set_range, 5, 1, 1, {5, 4, 3, 2, 1}},
      {i_set_range, 5, 1, 2, {5, 3, 1}},
      {i_set_range, 3, 3, 0, {3}},
      {i_set_range, 1, 5, -2, {1, 3, 5}},
      {i_set_range2, 1, 5, 2, {1, 3, 5}},
      {i_set_range2, 5, 1, 1, {}},
      {i_set_range2, 5, 1, -1, {5, 4, 3, 2, 1}},
      {i_set_range2, -3, -1, 1, {-3, -2, -1}},
      {i_set_range2, 1, 2, 5, {1}},
  };
  for (const Case& c : cases) {
    SetPtr set = op(c.op, {num(c.from), num(c.upto), num(c.step)})->eval()->asSet();
    EXPECT_EQ(members(*set), c.expected) << instructionName(c.op) << " " << c.from << " " << c.upto;
    EXPECT_EQ(set->dim(), 1);
  }
}

TEST_F(SetRangeTest, RangeErrors) {
  expectStmtError(
      [&] {
        op(i_set_range, {num(1), num(5), num(0)})->eval();
      },
      ErrorKind::ValueError, "Zero step value in range");
  // Equal bounds do not excuse a zero step here, whereas i_set_range accepts 3, 3, 0 and returns
  // {3}.
  expectStmtError(
      [&] {
        op(i_set_range2, {num(3), num(3), num(0)})->eval();
      },
      ErrorKind::ValueError, "Zero step value in range");
  expectStmtError(
      [&] {
        op(i_set_range, {num(2.5), num(5), num(1)})->eval();
      },
      ErrorKind::ValueError, "\"from\" value 2.5 is too big or not an integer");
  // Bounds beyond 32 bits are refused instead of wrapping.
  expectStmtError(
      [&] {
        // 4294967297 is 2^32 + 1, which would wrap to 1 and give a plausible one-member range.
        op(i_set_range, {num(1), num(4294967297.0), num(1)})->eval();
      },
      ErrorKind::ValueError, "\"upto\" value 4294967297 is too big or not an integer");
  expectStmtError(
      [&] {
        op(i_set_range2, {num(1), num(2), num(1e300)})->eval();
      },
      ErrorKind::ValueError, "\"step\" value 1e+300 is too big or not an integer");
}

TEST_F(SetRangeTest, WideRangesCountIn64Bits) {
  SetPtr set = op(i_set_range, {num(-2147483648.0), num(2147483647.0), num(1)})->eval()->asSet();
  // 2147483647 - (-2147483648) + 1 = 2^32, one more than an unsigned 32-bit count can hold.
  EXPECT_EQ(set->count(), 4294967296LL);
  // The step's magnitude, turned toward the end, must still fit in 32 bits.
  expectStmtError(
      [&] {
        // -2147483648 itself fits in 32 bits, but the range ascends, and the positive step
        // 2147483648 is one above the largest signed value.
        op(i_set_range, {num(-2147483648.0), num(2147483647.0), num(-2147483648.0)})->eval();
      },
      ErrorKind::ValueError, "\"step\" value 2147483648 is too big or not an integer");
}

TEST_F(SetRangeTest, CrossEmptyAndTuples) {
  NodePtr a = setLeaf(std::make_shared<SetRange>(1, 2, 1));
  NodePtr b = setLeaf(std::make_shared<SetRange>(5, 7, 1));
  SetPtr cross = op(i_set_cross, {a, b})->eval()->asSet();
  EXPECT_EQ(cross->dim(), 2);
  EXPECT_EQ(cross->count(), 6);
  // memberAt counts from 0 and the last factor varies fastest: [1, 5], [1, 6], [1, 7], [2, 5], [2,
  // 6]. Index 4 is thus 4 / 3 = 1 in the first set and remainder 1 in the second.
  EXPECT_EQ(cross->memberAt(4)->toString(0, false), "[2, 6]");

  // The size node carries the dimension that the empty set reports, not a member count.
  NodePtr size = CodeNode::createSize(p(), 3);
  SetPtr empty = op(i_set_empty, {size})->eval()->asSet();
  EXPECT_EQ(empty->dim(), 3);
  EXPECT_EQ(empty->count(), 0);
  // The pseudo set is not empty: its count of 1 lets something indexed over it run once.
  EXPECT_EQ(op(i_set_pseudo, {})->eval()->asSet()->count(), 1);

  auto one = std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(1.0)});
  auto two = std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(std::string("x"))});
  TuplePtr joined = op(i_tuple_combine, {tupleLeaf(one), tupleLeaf(two)})->eval()->asTuple();
  EXPECT_EQ(joined->toString(0, false), "[1, x]");
  // Compares element pointers, so sharing the operand's element would fail even though the values
  // are equal.
  EXPECT_NE((*joined)[0], (*one)[0]);  // deep copies
  EXPECT_TRUE(op(i_tuple_empty, {})->eval()->asTuple()->empty());
}

}  // namespace
}  // namespace core
