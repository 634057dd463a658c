// card, ord, length, substr, if-else, integer arguments and the maths instructions.
#include <cmath>
#include <limits>

#include "ExprFixture.h"
#include "instructions/InstrSupport.h"
#include "sets/SimpleSets.h"

namespace core {
namespace {

using NumericTest = ExprTest;

// begin is zero-based, and a negative one counts from the end: -2 in "hello" starts at index 3 and
// yields "lo". Whatever reaches outside the string is clipped, so -10 starts at index 0, and a
// begin of 5 or more gives an empty string instead of an error.
TEST_F(NumericTest, SubstrAndLength) {
  struct Case {
    double begin, length;
    const char* expected;
  } cases[] = {
      {1, 3, "ell"}, {-2, 5, "lo"}, {-10, 2, "he"}, {5, 2, ""},
      {7, 2, ""},    {0, 0, ""},    {1e15, 1, ""},  // far past the end, still a whole number
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalString(op(i_expr_substr, {str("hello"), num(c.begin), num(c.length)})),
              c.expected)
        << c.begin << " " << c.length;
  // A negative length is refused, unlike a begin that lies outside the string.
  expectStmtError(
      [&] {
        op(i_expr_substr, {str("hello"), num(1), num(-1)})->eval();
      },
      ErrorKind::RuntimeError, "length value -1 in substr is negative");
  // The two bytes encode one UTF-8 character, so the result 2 shows that length counts bytes.
  EXPECT_EQ(evalNumber(op(i_expr_length, {str("\xc3\xa9")})), 2);
  expectStmtError([&] { op(i_expr_length, {num(3)})->eval(); }, ErrorKind::TypeError,
                  "argument of len must be a string, not 'number'");
}

// The null instruction makes the node a plain carrier of children, and the index given to
// checkIntegerArg selects the child to test. Negative zero passes as 0, while infinity and NaN
// fail with the same message as a fraction.
TEST_F(NumericTest, IntegerArguments) {
  NodePtr holder = op(nullptr, {num(1e300), num(kInfinity), num(-0.0), num(NAN), num(1.5)});
  expectStmtError([&] { checkIntegerArg(holder, 0, "size"); }, ErrorKind::ValueError,
                  "size 1e+300 is too big or not an integer");
  expectStmtError([&] { checkIntegerArg(holder, 1, "size"); }, ErrorKind::ValueError,
                  "size inf is too big or not an integer");
  EXPECT_EQ(checkIntegerArg(holder, 2, "size"), 0);
  expectStmtError([&] { checkIntegerArg(holder, 3, "size"); }, ErrorKind::ValueError,
                  "size nan is too big or not an integer");
  expectStmtError([&] { checkIntegerArg(holder, 4, "size"); }, ErrorKind::ValueError,
                  "size 1.5 is too big or not an integer");
  // 4294967297 is 2^32 + 1. It fits in 64 bits, but cut to 32 bits it would silently become 1, so
  // checkInt32Arg has to refuse it.
  NodePtr big = op(nullptr, {num(4294967297.0)});
  EXPECT_EQ(checkIntegerArg(big, 0, "size"), 4294967297);
  expectStmtError([&] { checkInt32Arg(big, 0, "size"); }, ErrorKind::ValueError,
                  "size 4294967297 is too big or not an integer");
}

TEST_F(NumericTest, CardAndOrd) {
  NodePtr range = setLeaf(std::make_shared<SetRange>(10, 30, 10));
  EXPECT_EQ(evalNumber(op(i_expr_card, {range})), 3);
  // The range holds 10, 20 and 30. Tuple and component numbers both start at 1, so tuple 2,
  // component 1 is 20.
  EXPECT_EQ(evalNumber(op(i_expr_ord, {range, num(2), num(1)})), 20);
  expectStmtError(
      [&] {
        op(i_expr_ord, {range, num(4), num(1)})->eval();
      },
      ErrorKind::IndexError, "tuple number 4 is not a valid value between 1 and 3");
  expectStmtError(
      [&] {
        op(i_expr_ord, {range, num(1), num(2)})->eval();
      },
      ErrorKind::IndexError, "component number 2 is not a valid value between 1 and 1");
  expectStmtError(
      [&] {
        op(i_expr_ord, {range, num(1.5), num(1)})->eval();
      },
      ErrorKind::ValueError, "tuple number 1.5 is too big or not an integer");
  // Member counts beyond 32 bits are kept.
  auto side = std::make_shared<SetRange>(1, 50000, 1);
  // 50000 * 50000 = 2500000000 is above 2147483647, the largest signed 32-bit value.
  NodePtr product = setLeaf(std::make_shared<SetProd>(side, side));
  EXPECT_EQ(evalNumber(op(i_expr_card, {product})), 2.5e9);
  expectStmtError([&] { op(i_expr_card, {num(1)})->eval(); }, ErrorKind::TypeError,
                  "argument of card must be a set, not 'number'");
}

TEST_F(NumericTest, IfElseEvaluatesOnlyTheChosenBranch) {
  // Evaluating this node raises a TypeError, so the two checks below fail if the branch that was
  // not chosen is evaluated as well.
  NodePtr failing = op(i_expr_length, {num(1)});
  EXPECT_EQ(evalNumber(op(i_expr_if_else, {yes(), num(4), failing})), 4);
  EXPECT_EQ(evalString(op(i_expr_if_else, {no(), failing, str("b")})), "b");
  expectStmtError(
      [&] {
        op(i_expr_if_else, {num(1), num(2), num(3)})->eval();
      },
      ErrorKind::TypeError, "condition of if must be a bool, not 'number'");
}

TEST_F(NumericTest, MathsAndTimer) {
  // Zero takes the positive sign here: the result is 1, not 0.
  EXPECT_EQ(evalNumber(op(i_expr_sgn, {num(0)})), 1);
  EXPECT_EQ(evalNumber(op(i_expr_sgn, {num(-2)})), -1);
  // Halves round away from zero; rounding to even would give -2.
  EXPECT_EQ(evalNumber(op(i_expr_round, {num(-2.5)})), -3);
  EXPECT_DOUBLE_EQ(evalNumber(op(i_expr_atan2, {num(1), num(1)})), std::atan(1.0));
  EXPECT_GE(evalNumber(op(i_get_timer, {})), 0);
}

}  // namespace
}  // namespace core
