// The stand-in solver palvionampl on NL files this writer produces: it
// refuses broken files naming the line, solves linear and mixed-integer
// models through cbc, honours SOS sets and writes the .sol layout.
#include <gtest/gtest.h>

#include <functional>

#include "NlTestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Mono.h"
#include "algebra/Term.h"

using namespace core;
using qarn_test::linearTerm;
using qarn_test::readText;
using qarn_test::RunResult;
using qarn_test::runStandin;
using qarn_test::writeText;

namespace {

// A file that cannot be read yields an empty string, which then shows up as a missing pattern in
// replaceOnce or as a refused model.
std::string golden(const char* name) { return readText(qarn_test::goldenDir() / name / "model.nl"); }

// The text from "Options" on.
std::string solBody(const std::string& sol) { return sol.substr(sol.find("Options\n")); }

// Replaces the first match. A pattern that is not found fails the test but returns the text
// unchanged, so a golden file that has moved on is reported here and not mistaken for a reader
// that accepts broken input.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The objective exp(x) + xy + sin(y) + 5, whose nonlinear term is an o54
// list; x^2 + y^2 <= 4.
std::string sumListModel() {
  FlatModel m("sumlist");
  VarPtr x = m.addVariable("x", kContinuous, Bound::finite(-1), Bound::finite(1), 0, 0);
  VarPtr y = m.addVariable("y", kContinuous, Bound::finite(-1), Bound::finite(1), 0, 0);
  auto circle = linearTerm({});
  // A square is entered as a product that lists the same variable twice.
  circle->addProduct(std::vector<VarPtr>{x, x}, 1.0);
  circle->addProduct(std::vector<VarPtr>{y, y}, 1.0);
  m.addConstraint(nullptr, "circle", kUpperOnly, 0, circle, 0, 4);
  auto objective = linearTerm({}, 5);
  objective->addProduct(x, 1.0, kExp);
  objective->addProduct(std::vector<VarPtr>{x, y}, 1.0);
  objective->addProduct(y, 1.0, kSin);
  m.addObjective("z", objective);
  return qarn_test::nlText(m);
}

TEST(NlStandinTest, RejectsBrokenFilesNamingTheLine) {
  const std::string mip = golden("nl-mip");
  const std::string sumList = sumListModel();
  // Two cases below alter this operand count, so the test stops here if the writer no longer makes
  // a list of three operands.
  ASSERT_NE(sumList.find("o54\n3\n"), std::string::npos) << sumList;
  const struct {
    const char* name;
    std::string text;
    // Zero means that the line number is not checked, just the message.
    int line;
    const char* message;
  } cases[] = {
      {"J count one too many", replaceOnce(golden("nl-linear"), "J0 2\n", "J0 3\n"), 44,
       "expected an entry, found 'J1 2': the entry count is wrong"},
      {"J count above the variables", replaceOnce(mip, "J0 3\n", "J0 4\n"), 24, "more entries than variables"},
      {"J count one too few", replaceOnce(mip, "J0 3\n", "J0 2\n"), 27, "line '2 2' outside a segment: a count is wrong"},
      {"wrong k total", replaceOnce(mip, "k2\n1\n2\n", "k2\n1\n3\n"), 23,
       "k total 3 for columns 0..1 but the J segments hold 2"},
      {"o54 count too large", replaceOnce(sumList, "o54\n3\n", "o54\n4\n"), 0, "expected an operand, found 'k1'"},
      {"o54 count too small", replaceOnce(sumList, "o54\n3\n", "o54\n3\nn0\no54\n1\n"), 0, "o54 with 1 operands"},
      {"column out of range", replaceOnce(mip, "2 2\nG0", "7 2\nG0"), 27, "column 7 is out of range [0, 3)"},
      {"cut short", mip.substr(0, mip.size() - 3), 30, "the last line has no end of line: the file is cut short"},
      {"cut at a line end", mip.substr(0, mip.find("G0")), 8, "line 8 declares 3 Jacobian and 2 gradient entries, the file holds 3 and 0"},
      {"header claims another variable", replaceOnce(mip, " 3 1 1 0 0 0\t", " 4 1 1 0 0 0\t"), 15,
       "expected an integer for the bound code, found 'r'"},
      {"suffix index out of range", golden("nl-sos") + "S0 1 priority\n5 1\n", 0, "suffix index 5 is out of range [0, 5)"},
      // The standard reader takes a J or G segment only with an entry.
      {"J segment without entries",
       replaceOnce(golden("nl-zero-coefficient"), "G0 1\n", "J1 0\nG0 1\n"), 27,
       "J1 without entries"},
      {"G segment without entries",
       replaceOnce(replaceOnce(golden("nl-zero-coefficient"), "G0 1\n1 2\n", "G0 0\n"),
                   " 1 1\t# nonzeros", " 1 0\t# nonzeros"),
       27, "G0 without entries"},
      {"variable missing from G",
       replaceOnce(replaceOnce(golden("nl-exp-objective"), "G0 2\n0 0\n1 1\n", "G0 1\n1 1\n"), " 0 2\t", " 0 1\t"), 0,
       "O0 uses variable 0 that its G segment does not list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qarn_test::ScratchDir dir;
    writeText(dir / "m.nl", c.text);
    const RunResult run = runStandin({(dir / "m.nl").string(), "check=1"});
    // Exit code 3 stands for a refused file, apart from 2 for a bad call and 4 for a nonlinear
    // model that is not solved.
    EXPECT_EQ(run.exitCode, 3);
    // The message is sought inside the error output, as the file name and line come before it.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.line > 0) {
      EXPECT_NE(run.err.find("m.nl:" + std::to_string(c.line) + ": "), std::string::npos) << run.err;
    }
  }
}

TEST(NlStandinTest, SolvesAnLpWithDuals) {
  FlatModel m("lp");
  VarPtr x = m.addVariable("x", kContinuous, Bound::finite(0), Bound::plusInfinity(), 0, 0);
  VarPtr y = m.addVariable("y", kContinuous, Bound::finite(0), Bound::finite(3), 0, 0);
  m.addConstraint(nullptr, "c", kUpperOnly, 0, linearTerm({{1, x}, {1, y}}), 0, 4);
  // A unit of y earns 2 and a unit of x earns 1, so y goes to its bound 3 and x fills the row up
  // to 4 with 1: 1 + 2 * 3 = 7. One more unit on the row's right side would add one x, so its dual
  // is 1.
  m.addObjective("z", linearTerm({{1, x}, {2, y}}))->setSense(Obj::kMaximize);
  qarn_test::ScratchDir dir;
  writeText(dir / "lp.nl", qarn_test::nlText(m));
  // Without the extension, as some solvers are called.
  const RunResult run = runStandin({(dir / "lp").string(), "-AMPL", "wantsol=1"});
  // The run must have succeeded before the solution file is read, since solBody throws when the
  // text has no "Options" line.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The solution goes beside the model under the same stem, also when the call left out the
  // extension.
  const std::string sol = readText(dir / "lp.sol");
  EXPECT_EQ(sol.substr(0, sol.find('\n')), "palvionampl: Optimal; objective 7");
  // One row with its dual, two columns x = 1, y = 3 in column order.
  EXPECT_EQ(solBody(sol), "Options\n3\n1\n1\n0\n1\n1\n2\n2\n1\n1\n3\nobjno 0 0\n");
}

// After the options block the counts read 1 0 3 3: one row with no dual value, then three columns
// with three values.
TEST(NlStandinTest, SolvesTheMipWithoutDuals) {
  qarn_test::ScratchDir dir;
  writeText(dir / "mip.nl", golden("nl-mip"));
  const RunResult run = runStandin({(dir / "mip.nl").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Columns x, b, y: b = 1 covers the row at no cost.
  EXPECT_EQ(solBody(readText(dir / "mip.sol")), "Options\n3\n1\n1\n0\n1\n0\n3\n3\n0\n1\n0\nobjno 0 0\n");
}

// The LP optimum takes every member at 1; the set allows one.
TEST(NlStandinTest, Sos1SetHoldsAtMostOneNonZeroMember) {
  FlatModel m("sos1");
  std::vector<VarPtr> x;
  for (const char* name : {"x1", "x2", "x3"})
    x.push_back(m.addVariable(name, kContinuous, Bound::finite(0), Bound::finite(1), 0, 0));
  // The row lets all three members be 1, which would give 1 + 2 + 3 = 6. Any lower result must
  // come from the set.
  m.addConstraint(nullptr, "cap", kUpperOnly, 0, linearTerm({{1, x[0]}, {1, x[1]}, {1, x[2]}}), 0, 3);
  m.addObjective("z", linearTerm({{1, x[0]}, {2, x[1]}, {3, x[2]}}))->setSense(Obj::kMaximize);
  // With one nonzero member allowed, x3 = 1 is best as it earns 3, so the solution reads 0 0 1.
  m.addSos("s", 1, linearTerm({{1, x[0]}, {2, x[1]}, {3, x[2]}}), 0);
  qarn_test::ScratchDir dir;
  writeText(dir / "sos.nl", qarn_test::nlText(m));
  const RunResult run = runStandin({(dir / "sos.nl").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(solBody(readText(dir / "sos.sol")), "Options\n3\n1\n1\n0\n1\n0\n3\n3\n0\n0\n1\nobjno 0 0\n");
}

TEST(NlStandinTest, CannedOutcomesAndRecordedArguments) {
  qarn_test::ScratchDir dir;
  const std::string model = (dir / "m.nl").string(), sol = (dir / "m.sol").string();
  // The runs below share this model and the solution path beside it, so a file left by one run is
  // still there for the next.
  writeText(model, golden("nl-mip"));
  const std::string argvFile = (dir / "argv.txt").string();

  // The space and the semicolon show that arguments pass through the shell unsplit: the recorded
  // file must list each one whole on its own line, after the program path.
  RunResult run = runStandin({model, "outcome=fail", "log=a b.txt", "a;b"},
                             "PALVIONAMPL_ARGV_FILE=" + qarn_test::quoted(argvFile));
  EXPECT_EQ(run.exitCode, 1);
  // This must come before the runs that write a solution, as it relies on none being there yet.
  EXPECT_FALSE(std::filesystem::exists(sol));
  EXPECT_EQ(readText(argvFile),
            std::string(QARN_STANDIN_DIR) + "/palvionampl\n" + model + "\noutcome=fail\nlog=a b.txt\na;b\n");

  // Success without a solution file: a caller cannot conclude from exit code 0 that there is one
  // to read.
  run = runStandin({model, "outcome=nosol"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(sol));

  // The counts 1 0 3 0 say that neither duals nor column values follow. The suffix block then
  // marks row 0 with the value 1 under the name iis, whose length 4 includes the terminating null.
  run = runStandin({model, "outcome=iis"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(solBody(readText(sol)), "Options\n3\n1\n1\n0\n1\n0\n3\n0\nobjno 0 200\nsuffix 1 1 4 0 0\niis\n0 1\n");

  // This overwrites the file of the run before; code 220 comes without a suffix block.
  run = runStandin({model, "outcome=infeasible"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(solBody(readText(sol)), "Options\n3\n1\n1\n0\n1\n0\n3\n0\nobjno 0 220\n");

  // A sequence of runs takes one outcome each, then solves.
  const std::string outcomes = (dir / "outcomes").string();
  // Each run takes the first line off this file, so the state lives on disk between the processes:
  // after "fail" the file holds "infeasible", and after that nothing.
  writeText(outcomes, "fail\ninfeasible\n");
  EXPECT_EQ(runStandin({model, "outcomes=" + outcomes}).exitCode, 1);
  EXPECT_EQ(readText(outcomes), "infeasible\n");
  // The earlier infeasible run left the same text here, so without the removal the check below
  // could pass on a stale file.
  std::filesystem::remove(sol);
  EXPECT_EQ(runStandin({model, "outcomes=" + outcomes}).exitCode, 0);
  EXPECT_EQ(solBody(readText(sol)), "Options\n3\n1\n1\n0\n1\n0\n3\n0\nobjno 0 220\n");
  EXPECT_EQ(readText(outcomes), "");
  // An empty list is no error: the model is solved as if no outcome had been given.
  ASSERT_EQ(runStandin({model, "outcomes=" + outcomes}).exitCode, 0);
  EXPECT_NE(solBody(readText(sol)).find("objno 0 0\n"), std::string::npos);

  // An unknown outcome, a missing model file and an empty argument list share exit code 2.
  EXPECT_EQ(runStandin({model, "outcome=maybe"}).exitCode, 2);
  EXPECT_EQ(runStandin({(dir / "missing.nl").string()}).exitCode, 2);
  EXPECT_EQ(runStandin({}).exitCode, 2);
}

TEST(NlStandinTest, EvaluatesRowsAndObjectivesAtPoints) {
  qarn_test::ScratchDir dir;
  writeText(dir / "q.nl", golden("nl-quadratic"));
  // One point per line, with values in column order. At (2, 1) row 0 is 4 + 2 = 6; at (-1, 0.5) it
  // is 1 - 1 = 0. The output lists rows and then the objective for one point before the next.
  writeText(dir / "points", "2 1\n-1 0.5\n");
  RunResult run = runStandin({(dir / "q.nl").string(), "eval=" + (dir / "points").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Row 0 is x^2 + x, row 1 x + y, the objective x + y.
  EXPECT_EQ(run.out, "C0 6\nC1 3\nO0 3\nC0 0\nC1 -0.5\nO0 -0.5\n");

  writeText(dir / "e.nl", golden("nl-exp-objective"));
  // The objective is exp(x) + y, so at (0, 5) it is 1 + 5 = 6.
  writeText(dir / "points", "0 5\n");
  run = runStandin({(dir / "e.nl").string(), "eval=" + (dir / "points").string()});
  EXPECT_EQ(run.out, "O0 6\n");

  EXPECT_EQ(runStandin({(dir / "q.nl").string()}).exitCode, 4);  // nonlinear: not solved
}

}  // namespace
