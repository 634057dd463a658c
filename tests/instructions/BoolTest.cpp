// Boolean connectives, tolerant comparisons and membership on code trees.
#include "ExprFixture.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

using BoolTest = ExprTest;

// Tiny differences count as equal, even when they are large beside the values: 1e-15 equals
// 1.5e-15 but not 2e-15. Zero is stricter, as 0 differs from 1e-300 yet equals -0.0. Ordering
// follows the same tolerance, so 2 against 1.9999999999999996 is both >= and <= but not >. NaN is
// neither equal to itself nor greater than 1.
TEST_F(BoolTest, TolerantNumberComparisons) {
  struct Case {
    Instruction op;
    double a, b;
    bool expected;
  } cases[] = {
      {i_bool_eq, 0, 1e-300, false},
      {i_bool_eq, 1, 1.0000000000000004, true},
      {i_bool_eq, 1e-15, 1.5e-15, true},
      {i_bool_eq, 1e-15, 2e-15, false},
      {i_bool_ne, 0, 1e-300, true},
      {i_bool_gt, 2, 1.9999999999999996, false},
      {i_bool_ge, 2, 1.9999999999999996, true},
      {i_bool_le, 2, 1.9999999999999996, true},
      {i_bool_lt, 1, 2, true},
      {i_bool_lt, 2, 2, false},
      {i_bool_eq, 0, -0.0, true},
      {i_bool_gt, NAN, 1, false},
      {i_bool_eq, NAN, NAN, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalBool(op(c.op, {num(c.a), num(c.b)})), c.expected)
        << instructionName(c.op) << " " << c.a << " " << c.b;
}

// A string that is a prefix of another sorts before it, so "ab" < "abc". The byte 0xc3 counts as
// 195 and sorts after "z" at 122; read as a signed char it would be negative and sort before it.
TEST_F(BoolTest, ByteWiseStringComparisons) {
  struct Case {
    Instruction op;
    const char* a;
    const char* b;
    bool expected;
  } cases[] = {
      {i_bool_lt, "abc", "abd", true},    {i_bool_lt, "abd", "abc", false},
      {i_bool_lt, "ab", "abc", true},     {i_bool_ge, "abc", "abc", true},
      {i_bool_ge, "b", "a", true},        {i_bool_ge, "a", "b", false},
      {i_bool_eq, "a", "a", true},        {i_bool_ne, "a", "ab", true},
      {i_bool_gt, "\xc3\xa9", "z", true},  // bytes compare unsigned
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalBool(op(c.op, {str(c.a), str(c.b)})), c.expected)
        << instructionName(c.op) << " " << c.a << " " << c.b;
}

TEST_F(BoolTest, ComparisonErrorsNameRightKindFirst) {
  expectStmtError(
      [&] {
        op(i_bool_eq, {num(1), str("1")})->eval();
      },
      ErrorKind::TypeError, "comparison of different types");
  expectStmtError(
      [&] {
        op(i_bool_ne, {num(1), str("1")})->eval();
      },
      ErrorKind::TypeError, "comparison of different types");
  // The left operand is the number, yet 'string' comes first. The operator in the text need not be
  // the one evaluated: < is reported with == and <= with >, so the texts are matched as they
  // stand.
  expectStmtError(
      [&] {
        op(i_bool_lt, {num(1), str("1")})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for ==: 'string' and 'number'");
  expectStmtError(
      [&] {
        op(i_bool_le, {num(1), str("1")})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for >: 'string' and 'number'");
  // Two bools are of the same kind but still cannot be compared, which has a message of its own.
  expectStmtError(
      [&] {
        op(i_bool_eq, {yes(), yes()})->eval();
      },
      ErrorKind::TypeError, "data types that do not support comparison operations");
  // When both sides have the same unsupported kind, the message names it once.
  expectStmtError(
      [&] {
        op(i_bool_ge, {yes(), no()})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for ==: 'bool'");
  expectStmtError(
      [&] {
        op(i_bool_gt, {yes(), no()})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for >: 'bool'");
  // Both names are unknown, and the left one is reported.
  expectStmtError(
      [&] {
        op(i_bool_eq, {name("foo"), name("bar")})->eval();
      },
      ErrorKind::NameError, "unknown symbol 'foo'");
  // Against a number, the difference in kind is reported instead of the unknown name.
  expectStmtError(
      [&] {
        op(i_bool_eq, {name("foo"), num(1)})->eval();
      },
      ErrorKind::TypeError, "comparison of different types");
}

TEST_F(BoolTest, ConnectivesShortCircuit) {
  // Building this node raises nothing, so it can stand as a right operand that reveals whether it
  // was evaluated.
  NodePtr failing = op(i_bool_not, {num(1)});  // raises when evaluated
  EXPECT_FALSE(evalBool(op(i_bool_and, {no(), failing})));
  EXPECT_TRUE(evalBool(op(i_bool_or, {yes(), failing})));
  EXPECT_TRUE(evalBool(op(i_bool_xor, {yes(), no()})));
  EXPECT_FALSE(evalBool(op(i_bool_xor, {yes(), yes()})));
  EXPECT_TRUE(evalBool(op(i_bool_not, {no()})));
  // A true left side does not decide "and", so the right side runs and its error comes through.
  // This also proves that the node really fails, which the two short-circuit checks above depend
  // on.
  expectStmtError(
      [&] {
        op(i_bool_and, {yes(), failing})->eval();
      },
      ErrorKind::TypeError, "operand of not must be a bool, not 'number'");
}

TEST_F(BoolTest, Membership) {
  // A one-dimensional set from 1 to 2 in steps of 1: 2 is a member and 3 is not.
  auto range = std::make_shared<SetRange>(1, 2, 1);
  auto tupleOf = [](std::vector<ElemPtr> elems) { return std::make_shared<Tuple>(elems); };
  EXPECT_TRUE(evalBool(op(i_bool_is_elem, {tupleLeaf(tupleOf({makeElem(2.0)})), setLeaf(range)})));
  EXPECT_FALSE(evalBool(op(i_bool_is_elem, {tupleLeaf(tupleOf({makeElem(3.0)})), setLeaf(range)})));
  // Any tuple against an empty set is simply not a member.
  EXPECT_FALSE(evalBool(op(i_bool_is_elem, {tupleLeaf(tupleOf({makeElem(1.0), makeElem(2.0)})),
                                            setLeaf(std::make_shared<SetEmpty>(1))})));
  // The same pair that is simply not in the empty set is an error here, because the range has
  // members of dimension 1.
  expectStmtError(
      [&] {
        op(i_bool_is_elem, {tupleLeaf(tupleOf({makeElem(1.0), makeElem(2.0)})), setLeaf(range)})
            ->eval();
      },
      ErrorKind::IndexError, "index tuple [1, 2] has wrong dimension 2, expected 1");
  // A string tested against a set of numbers is an error and not just false; the message shows
  // <1>, a member of the range, for comparison.
  expectStmtError(
      [&] {
        op(i_bool_is_elem, {tupleLeaf(tupleOf({makeElem(std::string("a"))})), setLeaf(range)})
            ->eval();
      },
      ErrorKind::IndexError,
      "incompatible index tuple, component 1 of <a> is not compatible with <1>");
}

}  // namespace
}  // namespace core
