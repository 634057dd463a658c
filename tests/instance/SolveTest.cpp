// Solving: the model written again at every solve, the solver program found
// and started with its argument vector, the old solution removed first, and
// the answer read back. A probe program stands in for the solvers here, the
// stand-in solvers where a model is really solved.
#include <cstdlib>

#include "EnvironmentGuard.h"
#include "FileWrites.h"
#include "InstanceFixture.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using qarn_test::expectError;

const std::string& kProbe = qarn_test::kSolverProbe;

// maximize z: x + 2y; c: x + y <= 4; x >= 0; 0 <= y <= 3. Its solution in
// the AMPL layout: columns x, y; row c; the values 1 and 3, the dual 1.
class SolveTest : public qarn_test::TempDirTest {
 protected:
  SolveTest() : instance_(path("m")) {
    FlatModel& model = instance_.model();
    x_ = qarn_test::addVar(model, "x", 0, kInfinity);
    y_ = qarn_test::addVar(model, "y", 0, 3);
    model.addConstraint(nullptr, "c", kUpperOnly, 0, qarn_test::linear({{1, x_}, {1, y_}}), 0, 4);
    model.addObjective("z", qarn_test::linear({{1, x_}, {2, y_}}))->setSense(Obj::kMaximize);
    fs::create_directories(dir_ / "bin");
    instance_.setOption("solver_path", path("bin"));
    solution_ = writeFile("canned.sol", "cbc says hi\n\nOptions\n3\n1\n1\n0\n1\n1\n2\n2\n1\n1\n3\nobjno 0 0\n");
  }

  void linkProbe(const std::string& name) { fs::create_symlink(kProbe, dir_ / "bin" / name); }
  // The argument vectors the probe recorded, one per run.
  std::vector<Strings> recorded() const {
    std::vector<Strings> runs(1);
    std::istringstream in(readFile(path("argv.txt")));
    for (std::string line; std::getline(in, line);) {
      if (line == "--")
        runs.emplace_back();
      else
        runs.back().push_back(line);
    }
    runs.pop_back();
    return runs;
  }
  std::string solveQuietly() {
    return qarn_test::captureOutput([&] { instance_.solve(); });
  }

  ModelInstance instance_;
  VarPtr x_, y_;
  std::string solution_;
};

TEST_F(SolveTest, ArgumentVectorsPerSolver) {
  instance_.write("", "nl");
  for (const char* name : {"palvionampl", "cbc", "scip", "xpress"}) linkProbe(name);
  qarn_test::EnvironmentGuard argv("QARN_PROBE_ARGV", path("argv.txt"));
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  qarn_test::WorkingDirectoryGuard cwd(dir_);

  instance_.setOption("solver_options", "print=1 log='a b.txt'");
  solveQuietly();
  instance_.setOption("solver", "cbc");
  solveQuietly();
  instance_.setOption("solver", "scip");
  solveQuietly();
  instance_.setOption("solver", "xpress");
  solveQuietly();
  const std::string bin = path("bin/"), nl = path("m.nl");
  const std::vector<Strings> expected = {
      {bin + "palvionampl", nl, "wantsol=1", "print=1", "log=a b.txt"},
      {bin + "cbc", nl, "-AMPL", "print=1", "log=a b.txt"},
      {bin + "scip", path("m"), "-AMPL", "print=1", "log=a b.txt"},
      {bin + "xpress", nl, "print=1", "log=a b.txt"}};
  EXPECT_EQ(recorded(), expected);
  EXPECT_EQ(x_->value(), 1);
  EXPECT_EQ(y_->value(), 3);
  EXPECT_EQ(instance_.model().getCons("c")->dual(), 1);
}

TEST_F(SolveTest, MpsFilesGoToTheSolverWithItsOtherArguments) {
  instance_.write("", "mps");
  linkProbe("palvion");
  qarn_test::EnvironmentGuard argv("QARN_PROBE_ARGV", path("argv.txt"));
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION",
                                     writeFile("canned.txt", "head\nVARIABLES\nx 1\ny 3\n\nCONSTRAINTS\n\n"));
  solveQuietly();
  instance_.setOption("solver_options", "print=1");
  solveQuietly();
  EXPECT_EQ(recorded(), (std::vector<Strings>{{path("bin/palvion"), path("m.mps"), "-e"},
                                              {path("bin/palvion"), path("m.mps"), "-e", "print=1"}}));
  EXPECT_EQ(y_->value(), 3);
}

TEST_F(SolveTest, OptionsReachTheSolverAsWordsWithoutAShell) {
  instance_.write("", "nl");
  linkProbe("palvionampl");
  qarn_test::EnvironmentGuard argv("QARN_PROBE_ARGV", path("argv.txt"));
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  qarn_test::WorkingDirectoryGuard cwd(dir_);
  instance_.setOption("solver_options", "a;b '$(touch f)' >g");
  const std::string output = solveQuietly();
  EXPECT_EQ(recorded(), (std::vector<Strings>{{path("bin/palvionampl"), path("m.nl"), "wantsol=1",
                                               "a;b", "$(touch f)", ">g"}}));
  EXPECT_FALSE(fs::exists(dir_ / "f"));
  EXPECT_FALSE(fs::exists(dir_ / "g"));
  // Only the program name is shown, never its options; then the solver's message.
  EXPECT_EQ(output, "Running palvionampl\nprobe output\ncbc says hi\nCompleted.\n");
}

TEST_F(SolveTest, FailuresReadNothing) {
  instance_.write("", "nl");
  // A file without execute permission in the first directory is passed over.
  fs::create_directories(dir_ / "first");
  writeFile("first/palvionampl", "not a program");
  instance_.removeSolverPath(path("bin/"));
  instance_.setOption("solver_path", path("first") + ";" + path("bin"));
  linkProbe("palvionampl");
  instance_.setOption("solver", "palvion");

  {
    qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
    qarn_test::EnvironmentGuard status("QARN_PROBE_EXIT", "1");
    expectError([&] { solveQuietly(); }, ErrorKind::Warning,
                "some error occurred when running solver\nsolver " + path("bin/palvionampl") +
                    " exited with status 1");
    EXPECT_EQ(x_->value(), 0);
  }
  // An old solution beside the model is removed before the solver starts.
  fs::copy_file(solution_, path("m.sol"), fs::copy_options::overwrite_existing);
  expectError([&] { solveQuietly(); }, ErrorKind::IOReadError,
              "can not open the file '" + path("m.sol") + "'");
  EXPECT_EQ(x_->value(), 0);
}

// Under the line callers match, the failure names the program and how it ended.
TEST_F(SolveTest, FailuresSayHowTheSolverEnded) {
  instance_.setOption("solver", "cbc");
  instance_.setOption("solver_output", "0");
  const std::string program = path("bin/cbc");
  const struct {
    const char* probeVariable;  // the probe as the solver, told this; else `script`
    const char* value;
    const char* script;
    std::string end;
  } cases[] = {
      {"QARN_PROBE_SIGNAL", "11", "", "terminated by signal 11 (Segmentation fault)"},
      {"QARN_PROBE_EXIT", "3", "", "exited with status 3"},
      {nullptr, nullptr, "#!/nonexistent/interpreter\n",
       "could not be started: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    fs::remove(program);
    if (c.probeVariable) {
      linkProbe("cbc");
    } else {
      writeFile("bin/cbc", c.script);
      fs::permissions(program, fs::perms::owner_all);
    }
    qarn_test::EnvironmentGuard told(c.probeVariable ? c.probeVariable : "QARN_PROBE_EXIT",
                                     c.value);
    expectError([&] { instance_.solve(); }, ErrorKind::Warning,
                "some error occurred when running solver\nsolver " + program + " " + c.end);
  }
}

TEST_F(SolveTest, QuietSolverOutput) {
  instance_.write("", "nl");
  linkProbe("palvionampl");
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  instance_.setOption("solver", "palvion");
  instance_.setOption("solver_output", "0");
  std::string out, err;
  out = qarn_test::captureStdout([&] { err = qarn_test::captureStderr([&] { instance_.solve(); }); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_EQ(y_->value(), 3);
}

TEST_F(SolveTest, EverySolveWritesTheModelAgainAsLastWritten) {
  fs::create_directories(dir_ / "out");
  instance_.write(path("out"), "nl");
  linkProbe("palvionampl");
  qarn_test::EnvironmentGuard argv("QARN_PROBE_ARGV", path("argv.txt"));
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  instance_.setOption("solver", "palvion");
  solveQuietly();
  const std::string first = readFile(path("out/m.nl"));
  x_->fixAt(0.5);
  solveQuietly();
  EXPECT_NE(readFile(path("out/m.nl")), first);
  const std::vector<Strings> runs = recorded();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1][1], path("out/m.nl"));
  EXPECT_FALSE(fs::exists(dir_ / "m.nl"));
}

// One write of the model file per solve, whichever way the solve comes; a
// caller that has just written the model has it solved as written.
TEST_F(SolveTest, EachSolveWritesTheModelOnce) {
  linkProbe("palvionampl");
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  qarn_test::FileWrites writes(dir_);
  solveQuietly();
  EXPECT_EQ(writes.count("m.nl"), 1);
  qarn_test::captureOutput([&] { instance_.eval("solve;"); });
  EXPECT_EQ(writes.count("m.nl"), 2);
  qarn_test::captureOutput(
      [&] { instance_.solveWrittenBy("", [&] { instance_.write("", "nl"); }); });
  EXPECT_EQ(writes.count("m.nl"), 3);
  EXPECT_EQ(y_->value(), 3);
}

// A model last written in a format whose solution cannot be read back (LP,
// flat text, MPS for a solver other than the default) is solved from NL.
TEST_F(SolveTest, WritesWithoutAReadableSolutionAreSolvedFromNl) {
  instance_.removeSolverPath(path("bin/"));
  instance_.setOption("solver_path", QARN_STANDIN_DIR);
  instance_.setOption("solver_output", "0");
  for (const char* word : {"lp", "flat"}) {
    SCOPED_TRACE(word);
    x_->setValue(0);
    y_->setValue(0);
    fs::remove(path("m.nl"));
    instance_.write("", word);
    EXPECT_EQ(instance_.solveFormat(), kWriteNl);
    instance_.solve();
    EXPECT_EQ(x_->value(), 1);
    EXPECT_EQ(y_->value(), 3);
    EXPECT_EQ(instance_.model().getObjective("z")->exitCode(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "m.nl"));
  }

  // The folder named last is searched first.
  instance_.setOption("solver_path", path("bin"));
  linkProbe("cbc");
  instance_.setOption("solver", "cbc");
  qarn_test::EnvironmentGuard argv("QARN_PROBE_ARGV", path("argv.txt"));
  qarn_test::EnvironmentGuard canned("QARN_PROBE_SOLUTION", solution_);
  instance_.write("", "mps");
  instance_.solve();
  EXPECT_EQ(recorded(), (std::vector<Strings>{{path("bin/cbc"), path("m.nl"), "-AMPL"}}));
}

// The MPS route end to end: palvion hands the file to cbc or glpsol and
// writes its text solution, read back by the MPS names.
TEST_F(SolveTest, PalvionSolvesMpsModelsThroughCbcAndGlpsol) {
  instance_.removeSolverPath(path("bin/"));
  instance_.setOption("solver_path", QARN_STANDIN_DIR);
  instance_.setOption("solver_output", "0");
  instance_.write("", "mps");
  for (const char* backend : {"backend=cbc", "backend=glpsol"}) {
    x_->setValue(0);
    y_->setValue(0);
    // palvion takes the last backend option it is given.
    instance_.addSolverOption(backend);
    instance_.solve();
    EXPECT_EQ(x_->value(), 1) << backend;
    EXPECT_EQ(y_->value(), 3) << backend;
    EXPECT_EQ(instance_.model().solutionLoaded(), 1);
  }
  EXPECT_EQ(instance_.solver(), "palvion");
}

// The NL route end to end with the palvionampl stand-in, which passes the
// model to cbc: values and duals come back, and a change made through a
// record reaches the second solve.
TEST_F(SolveTest, PalvionamplSolvesNlModelsAndSeesChanges) {
  instance_.removeSolverPath(path("bin/"));
  instance_.setOption("solver_path", QARN_STANDIN_DIR);
  instance_.setOption("solver", "palvion");
  instance_.setOption("solver_output", "0");
  instance_.solve();
  EXPECT_EQ(x_->value(), 1);
  EXPECT_EQ(y_->value(), 3);
  EXPECT_EQ(instance_.model().getCons("c")->dual(), 1);
  EXPECT_EQ(instance_.model().getObjective("z")->exitCode(), 0);
  EXPECT_EQ(qarn_test::captureOutput([&] { instance_.displaySolution(); }),
            "Primal Solution:\nx = 1.000000000e+00\ny = 3.000000000e+00\n");

  x_->fixAt(0.5);
  instance_.solve();
  EXPECT_EQ(x_->value(), 0.5);
  EXPECT_EQ(y_->value(), 3);
}

}  // namespace
}  // namespace core
