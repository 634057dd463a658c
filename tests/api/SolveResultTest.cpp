// What a solve reports: the solver's message shown with solver output on, a
// warning for a solve result code from 200 on whatever the output option,
// and the objective's exitcode, message and result through the language and
// the C++ handle. A probe stands in for the solver and hands back canned
// solution files.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include "EnvironmentGuard.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "qarn/QARN.h"

namespace {

namespace fs = std::filesystem;

// Two columns, one row: the solution's values are 30 for both columns,
// above their bound of 10, so that a point a solver leaves stays visible.
constexpr const char* kModel =
    "var x >= 0 <= 10; var y >= 0 <= 10; minimize z: x + y; subto c: x + y >= 50;";
constexpr const char* kValues = "\nOptions\n3\n1\n1\n0\n1\n1\n2\n2\n0\n30\n30\n";

class SolveResultTest : public ::testing::Test {
 protected:
  SolveResultTest() : model_((scratch_ / "m").string()) {
    fs::create_directories(scratch_ / "bin");
    fs::create_symlink(std::string(QARN_STANDIN_DIR) + "/solverprobe", scratch_ / "bin" / "cbc");
    model_.eval(kModel);
    model_.setOption(qarn::SOLVER_PATH, (scratch_ / "bin").string());
    model_.setOption(qarn::SOLVER, "cbc");
  }

  // Solves with the probe handing back `solution`; what the solve printed
  // on standard output and on standard error.
  std::pair<std::string, std::string> solve(const std::string& solution, bool solverOutput) {
    const fs::path canned = scratch_ / "canned.sol";
    std::ofstream(canned, std::ios::binary) << solution;
    qarn_test::EnvironmentGuard probe("QARN_PROBE_SOLUTION", canned.string());
    model_.setOption(qarn::SOLVER_OUTPUT, solverOutput ? 1 : 0);
    std::string out, err;
    out =
        qarn_test::captureStdout([&] { err = qarn_test::captureStderr([&] { model_.solve(); }); });
    return {out, err};
  }

  std::string printed(const std::string& statements) {
    return qarn_test::captureStdout([&] { model_.eval(statements); });
  }

  qarn_test::ScratchDir scratch_{"qarn_api_solve_result"};
  qarn::QARN model_;
};

TEST_F(SolveResultTest, MessageWarningAndObjectiveSuffixesFollowTheSolveResult) {
  const struct {
    const char* name;
    std::string head;  // the lines before "Options"
    const char* objno;
    int code;
    const char* result;
    std::string message;
  } cases[] = {
      {"optimal", "CBC 2.10.8 optimal, objective 20\n1 iterations\n", "objno 0 0\n", 0, "solved",
       "CBC 2.10.8 optimal, objective 20\n1 iterations"},
      {"solved?", "near optimal\n", "objno 0 199\n", 199, "solved?", "near optimal"},
      {"infeasible", "CBC 2.10.8 infeasible, objective 60\n", "objno 0 200\n", 200, "infeasible",
       "CBC 2.10.8 infeasible, objective 60"},
      {"unbounded", "CBC 2.10.8 unbounded\n", "objno 0 300\n", 300, "unbounded",
       "CBC 2.10.8 unbounded"},
      {"iteration limit", "Maximum Number of Iterations Exceeded.\n", "objno 0 400\n", 400, "limit",
       "Maximum Number of Iterations Exceeded."},
      {"failure", "solver failed\n", "objno 0 599\n", 599, "failure", "solver failed"},
      {"code past the words", "odd\n", "objno 0 600\n", 600, "unknown", "odd"},
      {"no objno", "done\n", "", -1, "unknown", "done"},
      {"several lines", " \n\nfirst line\n\n  indented\n \n", "objno 0 500\n", 500, "failure",
       "first line\n\n  indented"},
      {"no message", "", "objno 0 200\n", 200, "infeasible", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string solution = c.head + kValues + c.objno;
    std::string warning;
    if (c.code >= 200)
      warning = fmt::format("Warning: solve result {} (code {}){}\n", c.result, c.code,
                            c.message.empty() ? "" : ": " + c.message);
    const std::string shown = c.message.empty() ? "" : c.message + "\n";

    auto [out, err] = solve(solution, true);
    EXPECT_EQ(out, "Running cbc\nprobe output\n" + shown + "Completed.\n");
    EXPECT_EQ(err, "probe error\n" + warning);
    // The solver's output off: the warning all the same.
    std::tie(out, err) = solve(solution, false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, warning);

    // The values stay loaded whatever the result.
    EXPECT_EQ(model_.getVariable("x").value(), 30);
    EXPECT_EQ(printed("print z.exitcode;"), fmt::format("{}\n", c.code));
    EXPECT_EQ(printed("print z.result;"), std::string(c.result) + "\n");
    EXPECT_EQ(printed("print z.message;"), c.message + "\n");
    const qarn::Objective z = model_.getObjective("z");
    EXPECT_EQ(z.exitcode(), c.code);
    EXPECT_EQ(z.result(), c.result);
    EXPECT_EQ(z.message(), c.message);
  }
}

TEST_F(SolveResultTest, EveryObjectiveTellsTheLastSolveAndANewOneNone) {
  model_.eval("maximize w: x;");
  const qarn::Objective w = model_.getObjective("w");
  EXPECT_EQ(w.exitcode(), -1);
  EXPECT_EQ(w.result(), "unsolved");
  EXPECT_EQ(w.message(), "");

  solve(std::string("infeasible\n") + kValues + "objno 0 200\n", false);
  for (const char* name : {"z", "w"}) {
    EXPECT_EQ(model_.getObjective(name).exitcode(), 200) << name;
    EXPECT_EQ(model_.getObjective(name).message(), "infeasible") << name;
  }
  // An objective declared after the solve has seen none.
  model_.eval("maximize v: y;");
  EXPECT_EQ(printed("print v.result; print v.exitcode;"), "unsolved\n-1\n");
}

}  // namespace
