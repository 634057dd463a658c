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
// The same counts without values.
constexpr const char* kNoValues = "\nOptions\n3\n1\n1\n0\n1\n0\n2\n0\n";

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
    const Solve run = failingSolve(solution, solverOutput);
    EXPECT_EQ(run.error, "");
    return {run.out, run.err};
  }
  struct Solve {
    std::string out, err;
    std::string error;  // the text of the error the solve ended with
  };
  Solve failingSolve(const std::string& solution, bool solverOutput) {
    const fs::path canned = scratch_ / "canned.sol";
    std::ofstream(canned, std::ios::binary) << solution;
    qarn_test::EnvironmentGuard probe("QARN_PROBE_SOLUTION", canned.string());
    model_.setOption(qarn::SOLVER_OUTPUT, solverOutput ? 1 : 0);
    Solve run;
    run.out = qarn_test::captureStdout([&] {
      run.err = qarn_test::captureStderr([&] {
        try {
          model_.solve();
        } catch (const qarn::Exception& e) {
          run.error = e.what();
        }
      });
    });
    return run;
  }
  // A solve that the probe ends as told: `probeVariable` set to `value`
  // while it hands back `solution`.
  struct Ending {
    const char* name;
    const char* probeVariable;
    const char* value;
    std::string solution;
  };
  Solve endAs(const Ending& ending) {
    qarn_test::EnvironmentGuard told(ending.probeVariable, ending.value);
    return failingSolve(ending.solution, false);
  }
  // exitcode, result and message of the objective z through the language
  // and through the handle, which must agree.
  std::tuple<int, std::string, std::string> told() {
    const qarn::Objective z = model_.getObjective("z");
    EXPECT_EQ(printed("print z.exitcode; print z.result; print z.message;"),
              fmt::format("{}\n{}\n{}\n", z.exitcode(), z.result(), z.message()));
    return {z.exitcode(), z.result(), z.message()};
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

// A file without values tells its verdict as a file with values does; a
// code below 200 without values is no solution, and a solve without values
// leaves no value of the solve before.
TEST_F(SolveResultTest, AVerdictWithoutValuesIsToldAndNoEarlierValueStays) {
  const struct {
    const char* name;
    std::string head;
    const char* objno;
    int code;
    const char* result;
    const char* error;  // what the solve ends with
  } cases[] = {
      {"infeasible", "bonmin: Infeasible problem\n", "objno 0 220\n", 220, "infeasible", ""},
      {"unbounded", "bonmin: Unbounded\n", "objno 0 300\n", 300, "unbounded", ""},
      {"limit", "Maximum Number of Iterations Exceeded.\n", "objno 0 400\n", 400, "limit", ""},
      {"solved without values", "", "objno 0 0\n", 0, "failed",
       "Warning: solution is not available"},
      {"no objno", "odd\n", "", -1, "failed", "Warning: solution is not available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    solve(std::string("optimal\n") + kValues + "objno 0 0\n", false);
    ASSERT_EQ(model_.getVariable("x").value(), 30);
    const std::string message = c.head.empty() ? "" : c.head.substr(0, c.head.size() - 1);
    const Solve run = failingSolve(c.head + kNoValues + c.objno, true);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.out, "Running cbc\nprobe output\n" + (message.empty() ? "" : message + "\n"));
    EXPECT_EQ(run.err, "probe error\n" +
                           (c.code >= 200 ? fmt::format("Warning: solve result {} (code {}): {}\n",
                                                        c.result, c.code, message)
                                          : ""));
    EXPECT_EQ(told(), std::make_tuple(c.code, std::string(c.result), message));
    EXPECT_EQ(model_.getVariable("x").value(), 0);
    EXPECT_EQ(printed("print x;").substr(0, 4), "real");  // a variable again, not a value
    expectError([&] { model_.display(""); }, core::ErrorKind::RuntimeError,
                "solution is not available");
  }
}

// Integer values beyond the integer range load no value; the verdict comes
// first, then the error names the variable. Without a value loaded, a code
// below 200 is no solution: the solve failed, and its code stays.
TEST_F(SolveResultTest, IntegerValuesBeyondTheRangeLoadNone) {
  model_.eval("var n integer >= 0;");
  const struct {
    const char* name;
    const char* message;
    const char* value;
    const char* objno;
    int code;
    const char* result;
    const char* shown;  // the value in the error
  } cases[] = {
      {"unbounded", "Iterates diverging; problem might be unbounded", "2.8e22", "objno 0 300\n",
       300, "unbounded", "2.8e+22"},
      {"said solved", "optimal", "1e10", "objno 0 0\n", 0, "failed", "10000000000"},
      {"without code", "done", "-3e9", "", -1, "failed", "-3000000000"},
  };
  const std::string values = "\nOptions\n3\n1\n1\n0\n1\n1\n3\n3\n0\n1\n2\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    solve(std::string("optimal\n") + values + "7\nobjno 0 0\n", false);
    ASSERT_EQ(model_.getVariable("n").value(), 7);
    const Solve run =
        failingSolve(std::string(c.message) + "\n" + values + c.value + "\n" + c.objno, false);
    EXPECT_EQ(run.err, c.code >= 200 ? fmt::format("Warning: solve result {} (code {}): {}\n",
                                                   c.result, c.code, c.message)
                                     : "");
    EXPECT_EQ(run.error, fmt::format("OverflowError: number exceed: the value {} of integer "
                                     "variable 'n' is outside the integer range",
                                     c.shown));
    EXPECT_EQ(told(), std::make_tuple(c.code, std::string(c.result), std::string(c.message)));
    EXPECT_EQ(model_.getVariable("n").value(), 0);
    EXPECT_EQ(model_.getVariable("x").value(), 0);
    EXPECT_EQ(printed("print z.val;"), "0\n");
    expectError([&] { model_.display(""); }, core::ErrorKind::RuntimeError,
                "solution is not available");
  }
}

// Iis marks are the answer of the solve that read them: the next solve
// forgets them, whatever it ends with.
TEST_F(SolveResultTest, IisMarksGoWithTheNextSolve) {
  const std::string iis = "infeasible\n" + std::string(kNoValues) +
                          "objno 0 200\nsuffix 0 1 4 0 0\niis\n0 1\nsuffix 1 1 4 0 0\niis\n0 1\n";
  const Ending cases[] = {
      {"values", "QARN_PROBE_EXIT", "0", "optimal\n" + std::string(kValues) + "objno 0 0\n"},
      {"crash", "QARN_PROBE_SIGNAL", "11", kValues},
      {"infeasible without marks", "QARN_PROBE_EXIT", "0",
       "infeasible\n" + std::string(kNoValues) + "objno 0 200\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    solve(iis, false);
    ASSERT_EQ(printed("print x.iis; print y.iis; print c.iis;"), "1\n0\n1\n");
    endAs(c);
    EXPECT_EQ(printed("print x.iis; print y.iis; print c.iis;"), "0\n0\n0\n");
  }
}

// A value the host set holds until the next solve, which sets every value
// to 0 first, whether or not a solve loaded values before it.
TEST_F(SolveResultTest, AValueTheHostSetGoesWithTheNextSolve) {
  const Ending endings[] = {
      {"crash", "QARN_PROBE_SIGNAL", "11", kValues},
      {"verdict without values", "QARN_PROBE_EXIT", "0",
       "infeasible\n" + std::string(kNoValues) + "objno 0 200\n"},
  };
  // The endings load no values: in the first round no solve has loaded any.
  for (const bool afterValues : {false, true}) {
    for (const auto& c : endings) {
      SCOPED_TRACE(fmt::format("{}{}", c.name, afterValues ? " after values" : ""));
      if (afterValues) solve("optimal\n" + std::string(kValues) + "objno 0 0\n", false);
      model_.getVariable("x").setValue(7);
      endAs(c);
      EXPECT_EQ(model_.getVariable("x").value(), 0);
    }
  }
}

// A solve that ends before its solver answers leaves no earlier answer: the
// objective says it failed and why.
TEST_F(SolveResultTest, AFailedSolveAfterAGoodOneSaysSo) {
  const struct {
    const char* name;
    const char* probeVariable;
    const char* value;
    std::string solution;  // empty: the probe writes none
    std::string error;
  } cases[] = {
      {"crash", "QARN_PROBE_SIGNAL", "11", kValues,
       "Warning: some error occurred when running solver\nsolver {} terminated by signal 11 "
       "(Segmentation fault)"},
      {"non-zero exit", "QARN_PROBE_EXIT", "3", kValues,
       "Warning: some error occurred when running solver\nsolver {} exited with status 3"},
      {"malformed file", nullptr, nullptr, "\nOptions\n3\n1\nx\n",
       "IOReadError: {}:5: an option value is not an integer"},
  };
  const std::string program = (scratch_ / "bin" / "cbc").string();
  const std::string solutionFile = (scratch_ / "m.sol").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    solve(std::string("optimal\n") + kValues + "objno 0 0\n", false);
    ASSERT_EQ(told(), std::make_tuple(0, std::string("solved"), std::string("optimal")));
    qarn_test::EnvironmentGuard told_(c.probeVariable ? c.probeVariable : "QARN_PROBE_EXIT",
                                      c.probeVariable ? c.value : "0");
    const std::string error =
        fmt::format(fmt::runtime(c.error), c.probeVariable ? program : solutionFile);
    EXPECT_EQ(failingSolve(c.solution, false).error, error);
    EXPECT_EQ(told(), std::make_tuple(-1, std::string("failed"), error));
    EXPECT_EQ(model_.getVariable("x").value(), 0);
  }
}

}  // namespace
