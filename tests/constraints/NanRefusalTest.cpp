// A NaN reaching a row's bound or coefficient, an objective or a variable's
// bound is refused by the statement that brings it in, which leaves the model
// as it was; NaN data and infinite bounds stay as they are.
#include <limits>
#include <string>
#include <vector>

#include "ConstraintsFixture.h"

namespace core {
namespace {

constexpr const char* kData =
    "param nan := 1e400 - 1e400; param inf := 1e400;"
    "set K := {1..2}; param dem{K} := 1: 5, 2: nan;"
    "var x >= 0 <= 10; var y;";

class NanRefusalTest : public ModelTest {
 public:
  NanRefusalTest() { run(kData); }
};

TEST(NanRefusal, EveryPlaceOfTheModelRefusesANanUnderItsName) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"subto c: x + y >= nan;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: x + y <= nan;", "upper bound of constraint 'c_1' is NaN"},
      {"subto c: x + y == nan;", "bound of constraint 'c_1' is NaN"},
      {"subto c: 1 <= x + y <= nan;", "upper bound of constraint 'c_1' is NaN"},
      // The row of the first member goes with the statement.
      {"subto c: forall {k in K} x + y >= dem[k];", "lower bound of constraint 'c_2' is NaN"},
      {"subto c: nan * x + y >= 1;", "coefficient of 'x' in constraint 'c_1' is NaN"},
      // The product takes nan * x + nan (0 * nan) as an auxiliary variable.
      {"subto c: nan * x * y + y >= 1;", "coefficient of 'x' in constraint 'c_1' is NaN"},
      // Infinite coefficients of one variable that cancel.
      {"subto c: inf * x + y - inf * x >= 1;", "coefficient of 'x' in constraint 'c_1' is NaN"},
      // Relations in one variable, which otherwise become its bounds.
      {"subto c: x >= nan;", "lower bound of constraint 'c_1' is NaN"},
      // The first member is a bound, which takes no name: it goes back too.
      {"subto c: forall {k in K} x >= dem[k] - 5;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: nan * x >= 1;", "coefficient of 'x' in constraint 'c_1' is NaN"},
      {"subto c: nan <= x <= 5;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: 1 <= nan * x <= 5;", "coefficient of 'x' in constraint 'c_1' is NaN"},
      // Relations without variables are named as the row they would be.
      {"subto c: 1 <= nan;", "upper bound of constraint 'c_1' is NaN"},
      {"subto c: 0 * x >= nan;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: nan >= x - x;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: x - x == nan;", "bound of constraint 'c_1' is NaN"},
      {"subto c: 1 <= nan <= 5;", "lower bound of constraint 'c_1' is NaN"},
      {"subto c: 1 <= 0 * y <= nan;", "upper bound of constraint 'c_1' is NaN"},
      {"subto c: forall {k in K} 0 * x <= dem[k];", "upper bound of constraint 'c_1' is NaN"},
      {"subto c: 0 * x != nan;", "bound of constraint 'c_1' is NaN"},
      {"subto c: x != nan;", "bound of constraint 'c_1' is NaN"},
      {"minimize o: x + nan;", "constant of objective 'o' is NaN"},
      {"minimize o: nan * x + y;", "coefficient of 'x' in objective 'o' is NaN"},
      {"maximize o: x * y + nan * y * y;", "coefficient of 'y' in objective 'o' is NaN"},
      {"var z >= nan;", "lower bound of variable 'z' is NaN"},
      {"var z{k in K} >= 0 <= dem[k];", "upper bound of variable 'z' is NaN"},
      {"var z >= 0 <= 10 := nan;", "start value of variable 'z' is NaN"},
      {"var z{k in K} >= 0 := dem[k];", "start value of variable 'z' is NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ModelInstance instance;
    instance.eval(kData);
    qarn_test::expectLocatedError([&] { instance.eval(c.statement); }, ErrorKind::ValueError,
                                  c.message);
    // Nothing of the refused row, objective or variable stays, and the
    // bounds that a relation in one variable would move stay where they were.
    const FlatModel& model = instance.model();
    EXPECT_TRUE(model.constraints().empty());
    EXPECT_TRUE(model.objectives().empty());
    EXPECT_FALSE(model.variables().contains("z"));
    EXPECT_FALSE(model.variables().contains("z@@[2]"));
    const Var& x = *model.variables().find("x");
    EXPECT_EQ(x.lower(), 0);
    EXPECT_EQ(x.upper(), 10);
    EXPECT_EQ(model.variables().find("y")->boundKind(), kNoFiniteBound) << "y stays free";
  }
}

// A refused declaration leaves its name free, for a NaN as for a division by
// zero, also one that had made rows of earlier members.
TEST_F(NanRefusalTest, ARefusedDeclarationLeavesItsNameFree) {
  const struct {
    const char* refused;
    const char* corrected;
  } cases[] = {
      {"minimize o: x + y + nan;", "minimize o: x + y;"},
      {"minimize o: x + y + 1/0;", "minimize o: x + y;"},
      {"subto c: x + y <= nan;", "subto c: x + y <= 1;"},
      {"subto c: x + y <= 1/0;", "subto c: x + y <= 1;"},
      {"var z >= nan;", "var z >= 0;"},
      {"var z := nan;", "var z := 1;"},
      {"var z{k in K} := 1/(k - 1);", "var z{k in K};"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    ModelInstance instance;
    instance.eval(kData);
    EXPECT_THROW(instance.eval(c.refused), Exception);
    instance.eval(c.corrected);
  }
  EXPECT_THROW(run("subto d: forall {k in K} x + y >= dem[k];"), Exception);
  EXPECT_TRUE(rowNames().empty());
  run("subto d: x + y <= 1;");
  EXPECT_EQ(rowNames(), std::vector<std::string>{"d_1"});
}

TEST_F(NanRefusalTest, NanDataAndInfiniteBoundsStayAllowed) {
  EXPECT_NE(printed("print dem[2];").find("nan"), std::string::npos);
  run("var z >= -inf <= inf;"
      "subto c: x + y <= inf;"
      "subto d: -inf <= x + y <= 4;"
      "subto e: y >= -inf;"
      "minimize o: x + y;");
  EXPECT_EQ(var("z").boundKind(), kNoFiniteBound);
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"c_1", "d_1"}));
  EXPECT_EQ(row("c_1").upper(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(row("d_1").upper(), 4);
  EXPECT_TRUE(model().hasObjective("o"));
}

}  // namespace
}  // namespace core
