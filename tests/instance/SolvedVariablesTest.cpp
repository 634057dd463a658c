// After a solve the model's variables stand for their values, in a statement
// parsed before the solve (a loop's body) as in one parsed after it. The
// stand-in solver really solves the model: x = 2 and y = 3.
#include "InstanceFixture.h"

namespace core {
namespace {

struct Outcome {
  std::string error;  // the kind's name and the message, without the location
  size_t rows = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{\"" << o.error << "\", " << o.rows << " rows}";
}

class SolvedVariablesTest : public qarn_test::TempDirTest {
 protected:
  // The model solved, then `relation` stated, through `statements` ("{}"
  // stands for the relation).
  Outcome run(const std::string& statements, const std::string& relation) {
    ModelInstance instance(path("m"));
    instance.setOption("solver_path", QARN_STANDIN_DIR);
    instance.setOption("solver", "palvion");
    instance.setOption("solver_output", "0");
    instance.eval("var x >= 0 <= 2; var y >= 0 <= 3; maximize o: x + y;");
    Outcome outcome;
    try {
      instance.eval(fmt::format(fmt::runtime(statements), relation));
    } catch (const Exception& e) {
      outcome.error = fmt::format("{}: {}", e.kindName(), e.message());
    }
    outcome.rows = instance.model().constraints().size();
    return outcome;
  }
};

TEST_F(SolvedVariablesTest, ARelationWithoutVariablesLeftIsAnsweredAsAtTopLevel) {
  const std::string violated = "BoundError: empty LHS, constraint trivially violated";
  const struct {
    const char* relation;
    std::string error;
  } cases[] = {
      {"x + y <= 4", violated},
      {"x + y <= 5", ""},
      {"2*x - y/3 >= 4", violated},
      {"-x == -2", ""},
      {"x^2 + y <= 7", ""},
      {"exp(x - 2) + y^2 >= 10.5", violated},
      {"3 / y + x / y >= 2", violated},
      {"sum {i in 1..2} i * x <= 6", ""},
      {"1 <= x * y <= 5",
       "BoundError: empty term with nonempty LHS/RHS, constraint trivially violated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relation);
    const Outcome atTopLevel = run("solve; subto {};", c.relation);
    EXPECT_EQ(atTopLevel, (Outcome{c.error, 0}));
    EXPECT_EQ(run("forall {{k in {{1..1}}}} {{ solve; subto {}; }}", c.relation), atTopLevel);
  }
  EXPECT_EQ(run("forall {{k in {{1..1}}}} {{ solve; subto {}; }}", "x / (y - 3) <= 1").error,
            "ZeroDivisionError: Error: Division by zero");
}

}  // namespace
}  // namespace core
