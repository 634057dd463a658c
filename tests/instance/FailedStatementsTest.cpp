// A statement that fails or is stopped leaves nothing of itself in the
// model: after it and its corrected twin, the files written and the answer
// of a solve are those of a model where only the twin ran. Every kind of
// statement fails at its third member, and is stopped at moments spread
// over its work.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "InstanceFixture.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// p[3] is 0: a statement dividing by p[i] fails at its third member, and its
// twin divides by q[i] instead.
constexpr const char* kSetup =
    "set I := 1..5;"
    "param p{i in I} := if i == 3 then 0 else 1 end;"
    "param q{i in I} := 1;"
    "var y >= 0 <= 100; var z >= 0 <= 100; var w{I} >= 0 <= 10; var b{I} binary;"
    "minimize cost: y + z + sum {i in I} w[i];"
    "subto base: y + z >= 1;";

struct Case {
  const char* label;
  const char* failing;  // fails at its third member
  const char* twin;     // the corrected statement
  const char* use = ""; // run after the twin: shows its data in the files
  bool solvable = true; // a model cbc solves through the stand-in
};

// Every kind of statement, indexed and shaped, with one variable and with
// several, logical and conditional, objectives, SOS sets, assignments and data.
const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      {"indexed variable", "var x{i in I} >= 1 / p[i] <= 5;", "var x{i in I} >= i / q[i] <= 5;",
       "subto use_x: sum {i in I} x[i] + y >= 2;"},
      {"shaped variable", "var m(3) >= 1 / p[3];", "var m(3) >= 1;",
       "subto use_m: y - m[1] >= 0;"},
      {"two variables", "var v1, v2 >= 1 / p[3];", "var v1, v2 >= 1;",
       "subto use_v: v1 + v2 + y >= 2;"},
      {"indexed parameter", "param r{i in I} := 10 / p[i];", "param r{i in I} := 10 / q[i];",
       "subto use_r: sum {i in I} r[i] * w[i] >= 1;"},
      {"scalar parameter", "param s := sum {i in I} 1 / p[i];", "param s := sum {i in I} 1 / q[i];",
       "subto use_s: y >= s;"},
      {"indexed set", "set S{i in I} := {1 .. 10 / p[i]};", "set S{i in I} := {1 .. i / q[i]};",
       "subto use_S: sum {i in I} card(S[i]) * w[i] >= 1;"},
      {"rows in one variable", "subto d{i in I}: y >= 10 / p[i];",
       "subto d{i in I}: y >= i / q[i];"},
      {"rows in several variables", "subto e{i in I}: y + z <= 50 / p[i];",
       "subto e{i in I}: y + z <= 40 / q[i] + i;"},
      {"conditional rows", "subto k{i in I}: if b[i] >= 1 then w[i] <= 10 / p[i] end;",
       "subto k{i in I}: if b[i] >= 1 then w[i] <= 8 / q[i] end;"},
      {"error in the else part", "subto ke: if b[1] >= 1 then w[1] <= 1 else w[2] != 0 end;",
       "subto ke: if b[1] >= 1 then w[1] <= 1 else w[2] <= 2 end;"},
      {"absolute values", "subto la{i in I}: abs(w[i] - y) <= 10 / p[i];",
       "subto la{i in I}: abs(w[i] - y) <= 9 / q[i];", "", false},
      {"objective", "minimize o2: sum {i in I} abs(w[i] - y) / p[i];",
       "minimize o2: sum {i in I} abs(w[i] - y) / q[i];", "", false},
      // cbc ends in an error on this model's SOS set, read through the stand-in.
      {"SOS set", "sos s2: forall {i in I} : (i / p[i]) * w[i];",
       "sos s2: forall {i in I} : (i / q[i]) * w[i];", "", false},
      {"assignments", "a = y + 1, c2 = 10 / p[3];", "a = y + 2, c2 = 10;",
       "subto use_a: a + c2 * z >= 3;"},
  };
  return kCases;
}

class FailedStatementsTest : public qarn_test::TempDirTest {
 protected:
  std::unique_ptr<ModelInstance> newModel(const char* setup = kSetup) {
    auto model = std::make_unique<ModelInstance>(path("m"));
    model->setOption("solver_path", QARN_STANDIN_DIR);
    model->setOption("solver", "palvion");
    model->setOption("solver_output", "0");
    model->eval(setup);
    return model;
  }

  // What a solve answers: the value of every variable.
  static std::string solution(ModelInstance& model) {
    return qarn_test::captureOutput([&] {
      model.solve();
      model.displaySolution();
    });
  }

  // The model where only the twin ran: its files and symbols.
  struct Expected {
    std::map<std::string, std::string> files;
    std::string symbols;
  };
  Expected twinOnly(const Case& c) {
    std::unique_ptr<ModelInstance> model = newModel();
    model->eval(std::string(c.twin) + c.use);
    return {writtenFiles(*model), model->symbols().displayAll()};
  }

  // After `fail` and the twin, the model is the twin-only model.
  void expectTwinOnly(const Case& c, const Expected& expected,
                      const std::function<void(ModelInstance&)>& fail) {
    std::unique_ptr<ModelInstance> model = newModel();
    fail(*model);
    ASSERT_NO_THROW(model->eval(std::string(c.twin) + c.use));
    EXPECT_EQ(model->symbols().displayAll(), expected.symbols);
    const std::map<std::string, std::string> files = writtenFiles(*model);
    ASSERT_EQ(files.size(), expected.files.size());
    for (const auto& [name, text] : expected.files) EXPECT_EQ(files.at(name), text) << name;
  }

  qarn_test::VerbosityGuard quiet_{0};
};

TEST_F(FailedStatementsTest, AStatementFailingAtItsThirdMemberLeavesNothing) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    expectTwinOnly(c, twinOnly(c), [&](ModelInstance& model) {
      EXPECT_THROW(model.eval(c.failing), Exception);
    });
  }
}

// The solver answers the model the statements describe.
TEST_F(FailedStatementsTest, ASolveAfterAFailedStatementAnswersTheTwinOnlyModel) {
  for (const Case& c : cases()) {
    if (!c.solvable) continue;
    SCOPED_TRACE(c.label);
    std::unique_ptr<ModelInstance> failed = newModel();
    EXPECT_THROW(failed->eval(c.failing), Exception);
    failed->eval(std::string(c.twin) + c.use);
    std::unique_ptr<ModelInstance> twin = newModel();
    twin->eval(std::string(c.twin) + c.use);
    ASSERT_NO_THROW(EXPECT_EQ(solution(*failed), solution(*twin)));
  }
}

// Rows in two variables stopped after some members: the model that is
// solved has none of them (the optimum of the declared model is 0, that of
// one that kept them 6).
TEST_F(FailedStatementsTest, RowsOfAFailedStatementAreNotSolvedWith) {
  std::unique_ptr<ModelInstance> model = newModel(
      "var v{1..4} >= 0 <= 100; minimize o: sum {i in 1..4} v[i];"
      "param p{i in 1..5} := if i == 4 then 0 else 1 end;");
  EXPECT_THROW(model->eval("subto big{i in 1..5}: v[1] + v[2] >= 6 + i / p[i];"), Exception);
  EXPECT_EQ(model->symbols().find("big"), nullptr);
  EXPECT_TRUE(model->model().constraints().empty());
  EXPECT_EQ(solution(*model), "Primal Solution:\nv[1] = 0.000000000e+00\nv[2] = 0.000000000e+00\n"
                              "v[3] = 0.000000000e+00\nv[4] = 0.000000000e+00\n");
}

// Many one-variable rows move the bounds of a few variables: each variable
// is noted once, and when the statement fails at its last member every
// bound comes back, as do the variables' used marks.
TEST_F(FailedStatementsTest, BoundsMovedByManyRowsComeBack) {
  const char* setup =
      "var y >= 0 <= 1e9; var u{1..3} >= -0 <= 1e9;"
      "param q{i in 1..3000} := if i == 3000 then 0 else 1 end;";
  std::unique_ptr<ModelInstance> expected = newModel(setup);
  std::unique_ptr<ModelInstance> failed = newModel(setup);
  EXPECT_THROW(failed->eval("subto d{i in 1..3000}: y >= i / q[i];"), Exception);
  EXPECT_THROW(failed->eval("subto e{i in 1..3000}: u[(i mod 3) + 1] >= i / q[i];"), Exception);
  EXPECT_THROW(failed->eval("subto f{i in 1..3000}: u[(i mod 3) + 1] * y <= i / q[i];"), Exception);
  const Var& y = *failed->model().variables().get("y");
  EXPECT_EQ(y.lower(), 0);
  EXPECT_EQ(y.upper(), 1e9);
  EXPECT_FALSE(y.used());
  for (const auto& [name, var] : failed->model().variables()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::signbit(var->lower()),
              std::signbit(expected->model().variables().get(name)->lower()));
  }
  EXPECT_EQ(writtenFiles(*failed), writtenFiles(*expected));
}

// Thousands of SOS sets in one statement that fails at its last member,
// alone and after another in a loop's body: none of the failing statement's
// sets stays, nor the used marks of the variables they were the first to
// use; the sets of the statement that completed stay.
TEST_F(FailedStatementsTest, ManySosSetsOfAFailedStatementLeaveNothing) {
  const char* setup =
      "set J := 1..3000; var u{J} >= 0 <= 1; var t{1..2, J} >= 0 <= 1;"
      "param r{j in J} := if j == 3000 then 0 else 1 end;";
  const struct {
    const char* failing;
    const char* completed;
  } cases[] = {
      {"sos s: forall {j in J}: (j / r[j]) * u[j];", ""},
      {"forall {k in 1..1} { sos g: forall {j in J}: j * t[1, j];"
       " sos h: forall {j in J}: (j / r[j]) * t[2, j]; }",
       "sos g: forall {j in J}: j * t[1, j];"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    std::unique_ptr<ModelInstance> expected = newModel(setup);
    if (*c.completed) expected->eval(c.completed);
    std::unique_ptr<ModelInstance> failed = newModel(setup);
    EXPECT_THROW(failed->eval(c.failing), Exception);
    EXPECT_EQ(failed->model().sosSets().size(), expected->model().sosSets().size());
    for (const auto& [name, var] : failed->model().variables()) {
      ASSERT_EQ(var->used(), expected->model().variables().get(name)->used()) << name;
    }
    EXPECT_EQ(failed->symbols().displayAll(), expected->symbols().displayAll());
    EXPECT_EQ(writtenFiles(*failed), writtenFiles(*expected));
  }
}

// A loop whose third pass fails: the rows of the first two passes stay,
// nothing of the third; in a body of two statements the one that completed
// in the third pass stays as well.
TEST_F(FailedStatementsTest, ALoopKeepsThePassesThatCompleted) {
  const struct {
    const char* loop;
    const char* completedPasses;
  } loops[] = {
      {"forall {i in I} { subto y + w[i] <= 20 / p[i]; }",
       "forall {i in 1..2} { subto y + w[i] <= 20; }"},
      {"forall {i in I} { subto z + w[i] <= 30; subto y + w[i] <= 20 / p[i]; }",
       "forall {i in 1..2} { subto z + w[i] <= 30; subto y + w[i] <= 20; }"
       "forall {i in 3..3} { subto z + w[i] <= 30; }"},
  };
  for (const auto& loop : loops) {
    SCOPED_TRACE(loop.loop);
    std::unique_ptr<ModelInstance> expected = newModel();
    expected->eval(loop.completedPasses);
    std::unique_ptr<ModelInstance> failed = newModel();
    EXPECT_THROW(failed->eval(loop.loop), Exception);
    EXPECT_EQ(failed->symbols().displayAll(), expected->symbols().displayAll());
    EXPECT_EQ(writtenFiles(*failed), writtenFiles(*expected));
  }
}

// The twin itself stopped at one work step after another, spread over all
// of its work, then run in full: what a Ctrl-C at that step would leave.
TEST_F(FailedStatementsTest, AStatementStoppedAtAnyStepLeavesNothing) {
  constexpr int64_t kMoments = 24;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    const Expected expected = twinOnly(c);
    int64_t steps = 0;
    {
      std::unique_ptr<ModelInstance> model = newModel();
      setWorkLimits({.steps = int64_t{1} << 60});
      model->eval(c.twin);
      steps = work_detail::stepsDone;
      setWorkLimits({});
    }
    ASSERT_GT(steps, 1);
    for (int64_t moment = 0; moment < kMoments; ++moment) {
      const int64_t cap = 1 + moment * (steps - 1) / kMoments;
      SCOPED_TRACE(cap);
      expectTwinOnly(c, expected, [&](ModelInstance& model) {
        setWorkLimits({.steps = cap});
        EXPECT_THROW(model.eval(c.twin), Exception);
        setWorkLimits({});
      });
    }
  }
}

}  // namespace
}  // namespace core
