// The expression instructions reached through model text, as users write them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "algebra/NumericMatrix.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/List.h"

namespace core {
namespace {

// Runs statements given as text on a ModelInstance and judges them by what can be seen afterwards:
// a check statement that does not raise, the kind and message of an error, captured output, or a
// value read back from the symbol table. Each test gets a fresh instance, so names defined by one
// statement remain for the later statements of that test only. The helpers record failures without
// stopping, so a loop over conditions or cases reports every one that fails.
class ModelTextTest : public ::testing::Test {
 public:
  // Runs `check <condition>;`, which raises when the condition is false.
  void expectTrue(const std::string& condition) {
    // A false condition and one that cannot be evaluated both end in the handler; the printed
    // error text tells them apart.
    try {
      instance_.eval("check " + condition + ";");
    } catch (const Exception& e) {
      ADD_FAILURE() << condition << "\n" << e.what();
    }
  }
  void expectFailure(const std::string& statement, ErrorKind kind, const std::string& message) {
    try {
      instance_.eval(statement);
      // Reached only when the statement raised nothing; ADD_FAILURE records this, and control then
      // leaves the try block.
      ADD_FAILURE() << "no error from " << statement;
    } catch (const ParserException& e) {
      EXPECT_EQ(e.kind(), static_cast<int32_t>(kind)) << statement << "\n" << e.what();
      EXPECT_EQ(e.message(), message) << statement;
    } catch (const Exception& e) {
      ADD_FAILURE() << "unlocated error from " << statement << ": " << e.what();
    }
  }

  // The numbers a value holds, in storage order.
  static std::vector<double> numbersOf(const NodePtr& value) {
    switch (value->kind()) {
      case ValueKind::Number:
        return {value->asNumber()};
      case ValueKind::NdNumber:
        return value->asNdNumber()->data();
      case ValueKind::List: {
        std::vector<double> numbers;
        // Flattening turns nested rows into one run of elements, so [1, 0; 2, 3] yields four
        // numbers. The local pointer keeps the flattened list alive while the loop walks it.
        const ListPtr flat = value->asList()->flatten();
        for (const ListItem& item : *flat)
          numbers.push_back(std::get<ElemPtr>(item)->asNumber());
        return numbers;
      }
      default:
        // The empty result returned after this failure makes the caller's size check fail too,
        // before any index is used.
        ADD_FAILURE() << "not a number, list or numeric tensor: " << value->kindName(true);
        return {};
    }
  }

  ModelInstance instance_;
};

TEST_F(ModelTextTest, NumbersStringsAndComparisons) {
  // Integer division cuts toward zero and mod takes the sign of the dividend: -7 is 2 * -3 + -1.
  // Numbers a few units in the last place apart compare as equal, but the tolerance does not make
  // 1e-300 equal to 0. A repeat count of 2.7 is cut to 2. In substr positions count from 0, or
  // from the end when negative. Since 1 div 0 raises, each condition that contains it also proves
  // that this operand or branch is not evaluated.
  for (const char* condition : {
           "1 + 2 == 3",
           "7 div 2 == 3",
           "-7 div 2 == -3",
           "7 mod -2 == 1",
           "-7 mod 2 == -1",
           "2 ^ 3 == 8",
           "1 == 1.0000000000000004",
           "0 != 1e-300",
           "not (2 > 1.9999999999999996)",
           "2 >= 1.9999999999999996",
           "'abc' < 'abd'",
           "'ab' < 'abc'",
           "'a' + 'b' == 'ab'",
           "'ab' * 3 == 'ababab'",
           "'ab' * 2.7 == 'abab'",
           "'ab' * 0 == ''",
           "len('hello') == 5",
           "substr('hello', 1, 3) == 'ell'",
           "substr('hello', -2, 5) == 'lo'",
           "substr('hello', 7, 2) == ''",
           "if 1 < 2 then 3 else 1 div 0 end == 3",
           "1 < 2 and 2 < 3",
           "1 > 2 or 2 < 3",
           "1 > 2 xor 2 < 3",
           "not (1 > 2 and 1 div 0 > 0)",
           "not (1 > 2 and 1 div 0 > 0 and 2 > 1 and 1 div 0 > 0)",
           "1 < 2 or 1 div 0 > 0 or 1 div 0 > 0 xor 1 > 2",
       })
    expectTrue(condition);
}

TEST_F(ModelTextTest, Reductions) {
  // Over an empty set a sum is 0, a product 1 and a minimum 0. The cardinality 2500000000 does not
  // fit a signed 32-bit integer. In the last condition i is already bound when the pairs are
  // matched, so it selects among them: i = 1 gives 2, i = 3 gives 4 and 5, and i = 2 gives
  // nothing, in total 11.
  for (const char* condition : {
           "sum {i in 1..4} i * i == 30",
           "prod {i in 1..4} do i == 24",
           "sum {i in 1..5 with i mod 2 == 1} i == 9",
           "(max {i in 1..5} (-(i - 3) * (i - 3))) == 0",
           "(min {i in 1..5} ((i - 3) * (i - 3))) == 0",
           "sum {i in 1 to 0} i == 0",
           "prod {i in 1 to 0} do i == 1",
           "min {i in 1..3 with i > 5} i == 0",
           "max(3, 1, 2) == 3",
           "min(3, 1, 2) == 1",
           "card({1..50000} * {1..50000}) == 2500000000",
           "card(1..10) == 10",
           "exists({i in 1..3 with i > 2})",
           "not exists({i in 1..3 with i > 5})",
           "ord({'a', 'b'}, 2, 1) == 'b'",
           "sum {i in 1..3, (i, j) in {(1, 2), (3, 4), (3, 5)}} j == 11",
       })
    expectTrue(condition);
}

// norm1 is the sum of the absolute values, norm2 the square root of the sum
// of the squares: of a number, a list, a matrix and a numeric tensor, at
// every magnitude.
TEST_F(ModelTextTest, NormsOfNumbers) {
  // Squaring 1e200 overflows a double and squaring 3e-200 underflows to 0, so a plain sum of
  // squares would give infinity or 0 in the last two conditions. They divide by the magnitude
  // first, so that the tolerance is relative. The sum 1e15 + 1 is still exact in a double.
  for (const char* condition : {
           "norm1([3, -4]) == 7",
           "norm1([-3, -4]) == 7",
           "norm2([3, 4]) == 5",
           "norm2([-3, -4]) == 5",
           "norm1([0, 0, 0]) == 0 and norm2([0, 0, 0]) == 0",
           "norm1([-5]) == 5 and norm2([-5]) == 5",
           "norm1(-5) == 5 and norm2(-5) == 5",
           "norm1([1, -2; 3, -4]) == 10",
           "norm2([1, 2; 2, -4]) == 5",
           "norm2([2, -3, 6]') == 7",
           "norm1([1e15, -1]) == 1000000000000001",
           "abs(norm2([1e200, -1e200]) / 1e200 - sqrt(2)) < 1e-15",
           "abs(norm2([3e-200, 4e-200]) / 1e-200 - 5) < 1e-14",
       })
    expectTrue(condition);
  // The norms are also used as parameter values: 5 - 7 gives -2, and the constraint on the single
  // variable x shows up as its upper bound.
  instance_.eval("param n2 := norm2([3, 4]); param n1 := norm1([3, -4]); var x;"
                 "subto c: x <= n2 - n1;");
  EXPECT_EQ(instance_.model().variables().at("x")->upper(), -2);
  for (const char* function : {"norm1", "norm2"})
    expectFailure(fmt::format("print {}(\"a\");", function), ErrorKind::TypeError,
                  fmt::format("Error: {}() function cannot be applied to this type of data",
                              function));
}

TEST_F(ModelTextTest, Sets) {
  // Equality ignores order and repeated members count once. The operator < asks for a proper
  // subset, so a set is not < itself but is <= itself. The indexed union joins {1, 2} to {5, 6}
  // and so has the 6 members 1 to 6.
  for (const char* condition : {
           "{1, 2, 3} == {3, 2, 1}",
           "{1 to 10 by 3} == {1, 4, 7, 10}",
           "{5 to 1} == {}",
           "card({1, 2, 2}) == 2",
           "{1, 2} union {2, 3} == {1, 2, 3}",
           "{1, 2} inter {2, 3} == {2}",
           "{1, 2} - {2, 3} == {1}",
           "{1, 2} symdiff {2, 3} == {1, 3}",
           "{1, 2} < {1, 2, 3}",
           "{1, 2} <= {1, 2}",
           "not ({1, 2} < {1, 2})",
           "2 in {1, 2}",
           "not (3 in {1, 2})",
           "card(union {i in 1..5} {i, i + 1}) == 6",
           "inter {i in 1..2} {i, 2} == {2}",
           "{i in 1..4 do i * 2} == {2, 4, 6, 8}",
           "card({(1, 2), (3, 4)}) == 2",
           // Values 4, 1, 0, 1, 4: the tie between 2 and 4 goes to 4 by the heap's moves.
           "(argmin(2) {i in 1..5} ((i - 3) * (i - 3))) == {3, 4}",
       })
    expectTrue(condition);
}

// Members keep the first operand's order, then come the second's new ones.
TEST_F(ModelTextTest, SetOperationsKeepMemberOrder) {
  // Set equality ignores order, so the printed text is compared instead. In the indexed union, i =
  // 3 gives {3, 2} and i = 1 then adds only the 1, hence {3, 2, 1}.
  const struct {
    const char* expression;
    const char* members;
  } cases[] = {
      {"{3, 1} union {2, 1, 4}", "{3, 1, 2, 4}"},
      {"{3, 1, 5} symdiff {5, 2}", "{3, 1, 2}"},
      {"{3, 1, 2} inter {2, 3}", "{3, 2}"},
      {"{3, 1, 2} - {1}", "{3, 2}"},
      {"union {i in {3, 1}} {i, 2}", "{3, 2, 1}"},
      {"inter {i in {3, 1}} {2, 1, i, 3}", "{2, 1, 3}"},
      {"{i in {3, 1, 2} do i * 2}", "{6, 2, 4}"},
  };
  for (const auto& c : cases) {
    std::string out = qarn_test::captureStdout(
        [&] { instance_.eval(std::string("print ") + c.expression + ";"); });
    // Whatever is printed before the opening brace is skipped. Without a brace find returns npos,
    // and substr throws std::out_of_range.
    EXPECT_EQ(out.substr(out.find('{')), std::string(c.members) + "\n") << c.expression;
  }
}

TEST_F(ModelTextTest, ListsAndMatrices) {
  instance_.eval("p = [1, 2] + 1;");
  // The product is [19, 22; 43, 50], whose cells add up to 134; p is [2, 3]. Both names are used
  // by the conditions below.
  instance_.eval("q = [1, 2; 3, 4] * [5, 6; 7, 8];");
  for (const char* condition : {"sum(p) == 5", "sum(q) == 134", "sum([1, 2] .* [3, 4]) == 11",
                                "sum([2, 4] ./ 2) == 3", "sum([1, 2] ^ 2) == 5"})
    expectTrue(condition);
}

// Only a number divided by the number 0 is an error. Inside lists every zero
// divisor writes the message (no line end) and gives the IEEE quotient;
// numbers under ./ and numeric tensors under / give it without a word.
TEST_F(ModelTextTest, DivisionByZeroGivesIeeeValues) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string message = "Error: Division by zero";
  instance_.eval("param P = [0, 2.25]; param Q = [1, -2; 0, 4];");
  // The last field counts the divisions by zero inside lists, not the zeros written: [1, 0; 2, 3]
  // / 0 divides four cells by the one 0 and so writes the message four times. P and Q are numeric
  // tensors and write nothing.
  const struct {
    const char* expression;
    std::vector<double> values;
    int messages;
  } cases[] = {
      {"1 ./ 0", {inf}, 0},
      {"-1 ./ 0", {-inf}, 0},
      {"0 ./ 0", {nan}, 0},
      {"[1, 2] / 0", {inf, inf}, 2},
      {"[1, 2] ./ 0", {inf, inf}, 2},
      {"[2, 4] ./ [0, 1]", {inf, 4}, 1},
      {"2 ./ [0, 4]", {inf, 0.5}, 1},
      {"[0, -3] ./ [0, 0]", {nan, -inf}, 2},
      {"[1, 0; 2, 3] / 0", {inf, nan, inf, inf}, 4},
      {"[1, 2; 3, 4] ./ [0, 2; 3, 0]", {inf, 1, 1, inf}, 2},
      {"1 ./ [1, 0; 0, 2]", {1, inf, inf, 0.5}, 2},
      {"[1, 2] / 2", {0.5, 1}, 0},
      {"P / 0", {nan, inf}, 0},
      {"Q / 0", {inf, -inf, nan, inf}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // The quotient is stored in v, which each case overwrites, so that standard error can be
    // captured first and the values read afterwards.
    const std::string err =
        qarn_test::captureStderr([&] { instance_.eval(std::string("v = ") + c.expression + ";"); });
    std::string expectedErr;
    // The messages carry no line end, so several of them simply run together.
    for (int i = 0; i < c.messages; ++i) expectedErr += message;
    EXPECT_EQ(err, expectedErr);
    // The qualified name selects the lookup of SymbolTable itself, whatever lookup the parser's
    // own class may offer.
    const std::vector<double> values =
        numbersOf(instance_.parser().SymbolTable::lookup("v").first);
    // Must stop the test on a mismatch, because the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      // NaN is unequal to itself, so EXPECT_EQ could never accept an expected NaN.
      if (std::isnan(c.values[i]))
        EXPECT_TRUE(std::isnan(values[i])) << i;
      else
        EXPECT_EQ(values[i], c.values[i]) << i;
    }
  }
  // The format operator receives the finished quotient, so the text shows inf and not 1.
  EXPECT_EQ(qarn_test::captureStdout([&] { instance_.eval("print \"{}\" % 1 ./ 0;"); }), "inf\n");
  // 0/0 is the positive NaN, printed as numpy prints it, not the hardware's "-nan".
  EXPECT_EQ(qarn_test::captureStdout([&] { instance_.eval("print P / 0;"); }), "[[nan, inf]]\n");
  EXPECT_EQ(qarn_test::captureStdout([&] { instance_.eval("print \"{}\" % 0 ./ 0;"); }), "nan\n");
  // A zero cell of a numeric tensor divisor stays an error of its own.
  expectFailure("print P ./ [0, 1];", ErrorKind::ZeroDivisionError,
                "Element-wise division encounters divide zero!");
}

TEST_F(ModelTextTest, UserMistakesAreLocatedErrors) {
  // The three ways to divide by zero differ: / and div share a kind but not a message, and mod
  // raises an ArithmeticError. The bound 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits
  // and quietly give the range 1..1.
  struct Case {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"print 1 div 'a';", ErrorKind::TypeError, "divisor of div must be a number, not 'string'"},
      {"print [1, 2] + [1, 2, 3];", ErrorKind::ShapeError,
       "Element-wise operation need both parts have the same shape."},
      {"print 1 / 0;", ErrorKind::ZeroDivisionError, "Error: Division by zero"},
      {"print 1 div 0;", ErrorKind::ZeroDivisionError, "division by zero"},
      {"print 1 mod 0;", ErrorKind::ArithmeticError, "modulo by zero"},
      {"print 'a' + 1;", ErrorKind::TypeError,
       "unsupported operand type(s) for +: 'number' and 'string'"},
      {"print 1 == 'a';", ErrorKind::TypeError, "comparison of different types"},
      {"print {1..4294967297};", ErrorKind::ValueError,
       "\"upto\" value 4294967297 is too big or not an integer"},
      {"print {1 to 5 by 0};", ErrorKind::ValueError, "Zero step value in range"},
      {"print {1, 2} union {(1, 2)};", ErrorKind::ValueError,
       "Union of sets should have same dimension"},
      {"print ord({'a'}, 3, 1);", ErrorKind::IndexError,
       "tuple number 3 is not a valid value between 1 and 1"},
      {"print substr('hello', 1, -1);", ErrorKind::RuntimeError,
       "length value -1 in substr is negative"},
      {"print sum {i in 1..3} 'a';", ErrorKind::TypeError,
       "body of sum must be a number, not 'string'"},
      {"print [1, 2, 3] * [1, 2, 3];", ErrorKind::ShapeError, "Error: matrix shape is not matched"},
      {"print (1, 2) in {1, 2};", ErrorKind::IndexError,
       "index tuple [1, 2] has wrong dimension 2, expected 1"},
      // Lists whose rows are not all lists, or differ in length.
      {"print [1, [1, 2]] * [1; 2];", ErrorKind::ShapeError, "Error: matrix shape is not matched"},
      {"print [1, [1, 2]]';", ErrorKind::ShapeError,
       "cannot transpose a list that mixes rows and numbers"},
      {"print [[1, 2], 3]';", ErrorKind::ShapeError,
       "cannot transpose a list whose rows differ in length"},
      {"print [[1], [2, 3]]';", ErrorKind::ShapeError,
       "cannot transpose a list whose rows differ in length"},
  };
  // The cases share one instance, so a failed statement must leave it able to run the next.
  for (const Case& c : cases) expectFailure(c.statement, c.kind, c.message);
}

// Index tuples take numbers and texts straight from their items; any other
// kind of item still reaches the checks of the list and tuple instructions.
TEST_F(ModelTextTest, IndexTuplesOfComputedAndMixedItems) {
  // The values encode their index: the tens are i, the units 1 for 'a' and 2 for 'b', so p[2, 'b']
  // is 22 and a mixed-up index shows in the result.
  instance_.eval(
      "param p{i in 1..3, s in {'a', 'b'}} := 10 * i + (if s == 'a' then 1 else 2 end);");
  instance_.eval("param q := 2;");
  // With q = 2, the index q + 1 is computed to 3 and finds 31; the last condition adds 11 and 22.
  for (const char* condition :
       {"p[2, 'b'] == 22", "p[q + 1, 'a'] == 31", "p[1, 'a'] + p[q, 'b'] == 33"})
    expectTrue(condition);
  struct Case {
    // A list is refused in either position of the index. The number 1.5 is neither rounded nor cut
    // to a valid index but reported as unknown.
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"print p[1, [1, 2]];", ErrorKind::TypeError,
       "tuple components must be single values, not lists"},
      {"print p[[1, 2], 'a'];", ErrorKind::TypeError,
       "tuple components must be single values, not lists"},
      {"print p[4, 'a'];", ErrorKind::IndexError, "unknown index [4, a] for symbol \"p\""},
      {"print p[2, 'c'];", ErrorKind::IndexError, "unknown index [2, c] for symbol \"p\""},
      {"print p[1.5, 'a'];", ErrorKind::IndexError, "unknown index [1.5, a] for symbol \"p\""},
  };
  for (const Case& c : cases) expectFailure(c.statement, c.kind, c.message);
}

// Long expressions are left-deep chains of binary nodes, one chain per
// precedence level; evaluating them must not deepen the call stack with
// their length, whatever operators of the level they mix.
TEST_F(ModelTextTest, LongExpressionsRunWithoutDeepRecursion) {
  // Each text is first, then repeated the given number of times, then last. Adding 2 and taking
  // away 1 raises the value by 1 per round, so 50000 rounds from 1 give 50001. The second chain
  // returns to 2 after each round, and the final / 2 makes it 1. The count 25001 is odd on
  // purpose: an even number of negations would end at the starting value true.
  const struct {
    std::string first, repeated, last;
    int times;
    const char* value;
  } cases[] = {
      {"1", " + 2 - 1", "", 50000, "50001"},
      {"2", " * 3 / 3 .* 1 ./ 1", " / 2", 20000, "1"},
      {"1 < 2", " and 2 > 1", "", 50000, "true"},
      // Each (v or false) xor true negates v.
      {"1 < 2", " or 1 > 2 xor 2 > 1", "", 25001, "false"},
  };
  for (const auto& c : cases) {
    std::string text = "x = " + c.first;
    for (int i = 0; i < c.times; ++i) text += c.repeated;
    text += c.last + "; print x;";
    std::string out = qarn_test::captureStdout([&] { instance_.eval(text); });
    // Only the first output line is compared; without a line end the whole output is taken.
    EXPECT_EQ(out.substr(0, out.find('\n')), c.value) << c.repeated;
  }
}

}  // namespace
}  // namespace core
