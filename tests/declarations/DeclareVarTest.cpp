// Variable declarations from model text: names, bounds, classes, the checks of
// scalar bounds and what print shows.
#include "DeclareVarFixture.h"
#include "algebra/Var.h"
#include "values/Numbers.h"

namespace core {
namespace {

TEST_F(DeclareVarTest, ScalarAndIndexedDeclarationsReachTheFlatModel) {
  run("var x >= 0; var y{i in 1..3} integer;");
  // namesInOrder places each name by its index in a vector of exactly that many slots, so this
  // also needs the indices to run from 0 to 3 without a gap.
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"x", "y@@[1]", "y@@[2]", "y@@[3]"}));

  const Var& x = var("x");
  // The class codes these tests rely on are 0 for a plain variable, 1 for integer, 2 for binary
  // and 3 for either implicit form.
  EXPECT_EQ(x.varClass(), 0);
  EXPECT_EQ(x.lower(), 0);
  EXPECT_EQ(x.upper(), kInfinity);
  // A variable without an index set still carries a tuple, which is empty and not null, and it is
  // stored under the empty key.
  ASSERT_TRUE(x.indexTuple());
  EXPECT_TRUE(x.indexTuple()->empty());
  EXPECT_EQ(keys("x"), (std::vector<std::string>{""}));

  const Var& y2 = var("y@@[2]");
  EXPECT_EQ(y2.varClass(), 1);
  EXPECT_EQ(y2.lower(), -kInfinity);
  EXPECT_EQ(y2.upper(), kInfinity);
  EXPECT_EQ(y2.indexTuple()->toString(1, false), "[2]");
  EXPECT_EQ(keys("y"), (std::vector<std::string>{"[1]", "[2]", "[3]"}));

  EXPECT_EQ(symbol("y")->kind(), static_cast<int32_t>(SymbolKind::Var));
  EXPECT_FALSE(symbol("y")->shape()) << "an unshaped declaration has no shape object";
  EXPECT_FALSE(symbol("x")->shape());
}

TEST_F(DeclareVarTest, PrintShowsTheSymbolWithItsEntries) {
  // No start value is given, so val prints as 0.
  EXPECT_EQ(printed("var x{i in 1..2} integer >= 0 <= 5; print x;"),
            "Name  : x\n"
            "Type  : Var\n"
            "Index : Range: |1|{1, 2}\n"
            "Entries:\n"
            "    [1] -> integer [lb, ub, val] = [0, 5, 0]\n"
            "    [2] -> integer [lb, ub, val] = [0, 5, 0]\n");
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"x@@[1]", "x@@[2]"}));
}

TEST_F(DeclareVarTest, MemberNamesAlwaysBracketAndJoinComponents) {
  run("var z{i in 1..2, j in {\"a\", \"b\"}} binary;");
  // The first index varies slowest, and string components appear in the name without their quotes.
  EXPECT_EQ(namesInOrder(),
            (std::vector<std::string>{"z@@[1, a]", "z@@[1, b]", "z@@[2, a]", "z@@[2, b]"}));
  EXPECT_EQ(var("z@@[2, b]").varClass(), 2);
  // A binary variable with no written bounds gets 0 and 1, unlike an integer one, which stays
  // unbounded.
  EXPECT_EQ(var("z@@[2, b]").lower(), 0);
  EXPECT_EQ(var("z@@[2, b]").upper(), 1);
}

TEST_F(DeclareVarTest, PropertiesAreEvaluatedPerMember) {
  // For i = 3 this gives the bounds 3 and 6 and the start value 3.5, so each property is worked
  // out again for each member.
  run("var v{i in 1..3} >= i <= 2 * i priority 4 := i + 0.5;");
  for (int i = 1; i <= 3; ++i) {
    const Var& v = var("v@@[" + std::to_string(i) + "]");
    EXPECT_EQ(v.lower(), i);
    EXPECT_EQ(v.upper(), 2 * i);
    EXPECT_EQ(v.init(), i + 0.5);
  }
  // The bound may be a conditional expression, and a single member may come out infinite while its
  // neighbour is finite.
  run("var w{i in 1..2} <= if i == 1 then infinity else 7 end;");
  EXPECT_EQ(var("w@@[1]").upper(), kInfinity);
  EXPECT_EQ(var("w@@[2]").upper(), 7);
}

// An unwritten bound enters the checks with its class default, as in (0, 2) for a binary with only
// an upper bound. The whole-number check comes before the range check: a binary from -infinity to
// 2 is refused for its infinite bound, not for the 2. The value 1e300 is whole but too large to be
// accepted as an integer bound.
TEST_F(DeclareVarTest, ScalarBoundsAreCheckedAgainstTheClass) {
  const struct {
    const char* text;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"var b binary <= 2;", ErrorKind::BoundError, "binary var bounds out of range. (0, 2)"},
      {"var b binary >= -1;", ErrorKind::BoundError, "binary var bounds out of range. (-1, 1)"},
      {"var b binary <= infinity;", ErrorKind::ValueError,
       "binary var cannot assigned with floating-point value"},
      {"var b binary >= -infinity <= 2;", ErrorKind::ValueError,
       "binary var cannot assigned with floating-point value"},
      {"var b binary <= 0.5;", ErrorKind::ValueError,
       "binary var cannot assigned with floating-point value"},
      {"var n integer >= 0.5;", ErrorKind::ValueError,
       "integer var cannot assigned with floating-point value"},
      {"var n integer <= 2.5;", ErrorKind::ValueError,
       "integer var cannot assigned with floating-point value"},
      {"var n integer >= 1e300;", ErrorKind::ValueError,
       "integer var cannot assigned with floating-point value"},
      {"var v >= 5 <= 3;", ErrorKind::BoundError, "var bounds conflicted. (5, 3)"},
      {"var n integer >= 2 <= 1;", ErrorKind::BoundError, "var bounds conflicted. (2, 1)"},
      {"var b binary >= 1 <= 0;", ErrorKind::BoundError, "var bounds conflicted. (1, 0)"},
      {"var v >= 2.5 <= -1;", ErrorKind::BoundError, "var bounds conflicted. (2.5, -1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases reuse the names b, n and v, so each runs in an instance of its own.
    ModelInstance fresh;
    qarn_test::expectLocatedError([&] { fresh.eval(c.text); }, c.kind, c.message);
  }
}

TEST_F(DeclareVarTest, BoundsOfAnotherKindAreLocatedTypeErrors) {
  expectFailure("var x >= \"a\";", ErrorKind::TypeError, "unsupported type on variable bounds");
  // With several names in one statement, the refusal must leave none of them declared, which the
  // empty model below confirms.
  expectFailure("var y, z <= \"b\";", ErrorKind::TypeError, "unsupported type on variable bounds");
  EXPECT_TRUE(model().variables().empty());
}

TEST_F(DeclareVarTest, BoundsThatPassTheChecks) {
  // In double arithmetic 0.3/0.1 is 2.9999999999999996, just below the lower bound 3. The implicit
  // integer accepts the bound 0.5 that a plain integer refuses.
  run("var b binary; var c binary >= 1; var n integer >= -infinity <= 9007199254740992;"
      " var k implicit integer >= 0.5 <= 0.5; var r >= 0.25 <= 0.25;"
      " var m >= 3 <= 0.3/0.1;");
  EXPECT_EQ(var("b").lower(), 0);
  EXPECT_EQ(var("b").upper(), 1);
  EXPECT_EQ(var("c").lower(), 1);
  EXPECT_EQ(var("n").upper(), 9007199254740992.0);
  EXPECT_EQ(var("k").varClass(), 3);
  EXPECT_EQ(var("r").lower(), 0.25);
  // Bounds that cross by rounding alone meet.
  EXPECT_EQ(var("m").lower(), 3);
  // This comparison is exact, so the upper bound must have been moved up to 3 and not merely
  // tolerated slightly below it.
  EXPECT_EQ(var("m").upper(), 3);
}

// Where a property is written twice the later one holds: >= 0 >= 1 leaves 1, and integer binary
// leaves class 2. Properties may come in any of the orders listed, and a comma may stand before
// them. An implicit binary keeps infinite bounds instead of 0 and 1.
TEST_F(DeclareVarTest, PropertyFormsOfTheStatement) {
  const struct {
    const char* text;
    const char* name;
    int32_t varClass;
    double lower, upper, start;
  } cases[] = {
      {"var v >= 0 >= 1;", "v", 0, 1, kInfinity, 0},
      {"var v integer binary;", "v", 2, 0, 1, 0},
      {"var v binary <= 0;", "v", 2, 0, 0, 0},
      {"var v implicit binary;", "v", 3, -kInfinity, kInfinity, 0},
      {"var v, startval 3;", "v", 0, -kInfinity, kInfinity, 3},
      {"var v := 2 priority 5 >= 1;", "v", 0, 1, kInfinity, 2},
      {"var v >= -infinity <= infinity;", "v", 0, -kInfinity, kInfinity, 0},
      {"var u, v, >= 0;", "u", 0, 0, kInfinity, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ModelInstance fresh;
    fresh.eval(c.text);
    // In the case with two names this looks up u, the first one written, to show that the shared
    // bound reaches it too.
    const Var& v = *fresh.model().variables().at(c.name);
    EXPECT_EQ(v.varClass(), c.varClass);
    EXPECT_EQ(v.lower(), c.lower);
    EXPECT_EQ(v.upper(), c.upper);
    EXPECT_EQ(v.init(), c.start);
  }
}

TEST_F(DeclareVarTest, AFailingMemberLeavesNoVariable) {
  // Members 1 and 2 have valid upper bounds, 1 and 0; only i = 3 fails, with 2 - 3 = -1. The
  // statement is all or nothing, so the valid members must go as well.
  expectFailure("var v{i in 1..3} >= 0 <= 2 - i;", ErrorKind::BoundError,
                "var bounds conflicted. (0, -1)");
  EXPECT_TRUE(namesInOrder().empty());
  EXPECT_EQ(instance_.symbols().find("v"), nullptr);
  // Declaring v again works only because the failed attempt left no symbol behind. Here the last
  // member gets the bounds 0 and 0, and equal bounds are no conflict.
  run("var v{i in 1..3} >= 0 <= 3 - i;");
  EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"v@@[1]", "v@@[2]", "v@@[3]"}));
  EXPECT_EQ(keys("v"), (std::vector<std::string>{"[1]", "[2]", "[3]"}));
}

}  // namespace
}  // namespace core
