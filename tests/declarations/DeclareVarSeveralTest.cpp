// Declarations of several variables in one statement: order, shapes, index
// sets, shared properties and the refused bounds.
#include "DeclareVarFixture.h"
#include "algebra/Shape.h"
#include "algebra/Var.h"
#include "sets/Set.h"

namespace core {
namespace {

using Names = std::vector<std::string>;

TEST_F(DeclareVarTest, TheFirstNameIsDeclaredLast) {
  run("var x, y, z >= 1 := 3;");
  EXPECT_EQ(namesInOrder(), (Names{"y", "z", "x"}));
  for (const char* name : {"x", "y", "z"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(var(name).lower(), 1);
    EXPECT_EQ(var(name).init(), 3);
    EXPECT_EQ(keys(name), (Names{""}));
    EXPECT_EQ(symbol(name)->indexSet()->kind(), SetKind::Pseudo);
    EXPECT_FALSE(symbol(name)->shape());
  }
}

TEST_F(DeclareVarTest, SeveralNamesWithShapesAndIndexSets) {
  run("var x(2, 3), y, q{i in 1..3}, c(2);");
  EXPECT_EQ(namesInOrder(),
            (Names{"y", "q", "c@@0", "c@@1", "x@@0", "x@@1", "x@@2", "x@@3", "x@@4", "x@@5"}));
  EXPECT_EQ(keys("x"), (Names{"[0, 0]", "[0, 1]", "[0, 2]", "[1, 0]", "[1, 1]", "[1, 2]"}));
  EXPECT_EQ(*symbol("c")->shape(), (Shape{2, 1}));
  // An index set only shapes the symbol: one variable under the empty key.
  EXPECT_EQ(keys("q"), (Names{""}));
  EXPECT_EQ(symbol("q")->indexSet()->count(), 3);
}

TEST_F(DeclareVarTest, IntegralClassesRoundScalarAndCellBoundsInward) {
  run("var a, b(2) integer >= 0.5 <= 4.5; var c(2), d(2, 1) integer >= [0.5, -1.5];");
  for (const char* name : {"a", "b@@0", "b@@1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(var(name).lower(), 1);
    EXPECT_EQ(var(name).upper(), 4);
  }
  for (const char* name : {"c@@0", "d@@0"}) EXPECT_EQ(var(name).lower(), 1);
  for (const char* name : {"c@@1", "d@@1"}) EXPECT_EQ(var(name).lower(), -1);
}

// A statement refused for one name, or for a value all of them share,
// declares none of its names, and each can be declared afresh. A value all
// names share is refused under the first name written.
TEST(DeclareVarSeveral, ARefusedStatementLeavesEveryNameFree) {
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"var a, b := sqrt(-1);", ErrorKind::ValueError, "start value of variable 'a' is NaN"},
      {"var a, b >= sqrt(-1);", ErrorKind::ValueError, "lower bound of variable 'a' is NaN"},
      {"var a(2), b(2) <= [1, sqrt(-1)];", ErrorKind::ValueError,
       "upper bound of variable 'a' is NaN"},
      {"var a, b(2, 3) >= [1, 2, 3, 4, 5];", ErrorKind::ShapeError,
       "variable's shape is not match to the lower bound's shape"},
      {"var a, b(2) <= [1, 2, 3];", ErrorKind::ShapeError,
       "variable's shape is not match to upper bound's shape"},
      // b comes before a in the list: a is refused after b has passed.
      {"var a, b(2) >= [1, 2];", ErrorKind::ShapeError,
       "shaped lower bound given for unshaped variable 'a'"},
      {"var a(2, -1), b;", ErrorKind::ShapeError,
       "variable 'a' has a negative extent in its shape (2,-1)"},
      {"var a, b(2, -1);", ErrorKind::ShapeError,
       "variable 'b' has a negative extent in its shape (2,-1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    ModelInstance instance;
    qarn_test::expectLocatedError([&] { instance.eval(c.statement); }, c.kind, c.message);
    EXPECT_FALSE(instance.symbols().find("a"));
    EXPECT_FALSE(instance.symbols().find("b"));
    EXPECT_TRUE(instance.model().variables().empty());
    instance.eval("var a >= 0; var b >= 0;");
    EXPECT_EQ(instance.model().variables().size(), 2u);
  }
}

}  // namespace
}  // namespace core
