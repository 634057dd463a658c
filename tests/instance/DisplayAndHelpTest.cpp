// Display of symbols and of the primal solution, the help text, and the
// working-directory commands.
#include "InstanceFixture.h"
#include "instance/HelpText.h"
#include "values/Elem.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using qarn_test::captureStdout;
using qarn_test::expectError;

// These tests show a primal solution without running a solver. The model is written, marked as
// having a solution loaded, and then given variables whose values and indices are set by hand;
// displaySolution prints from that state. Symbol descriptions go through display and need none of
// these steps.
class DisplayTest : public qarn_test::TempDirTest {
 protected:
  DisplayTest() : instance_(path("m")) {}

  // Writes the model (the writer may be missing), then marks a solution as
  // read back, as the solution readers do.
  void markSolved() {
    try {
      instance_.write("", "nl");
    } catch (const Exception& e) {
      // Only a missing writer is tolerated. ASSERT_EQ leaves just this helper, so on another error
      // the mark below is not set although the calling test goes on.
      ASSERT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::NotImplementedError)) << e.what();
    }
    instance_.model().setSolutionLoaded(1);
  }
  // The bounds are infinite so that any value fits, and the index is chosen by the test because it
  // decides the row order.
  VarPtr addVar(const std::string& name, int32_t varClass, double value, int32_t index) {
    VarPtr var = qarn_test::addVar(instance_.model(), name, -kInfinity, kInfinity, varClass);
    var->setValue(value);
    var->setIndex(index);
    return var;
  }

  ModelInstance instance_;
};

TEST_F(DisplayTest, SolutionRowsByIndexWithPaddedNames) {
  expectError([&] { instance_.displaySolution(); }, ErrorKind::RuntimeError,
              "solution is not available");
  markSolved();
  // With no variables at all not even the heading is printed.
  EXPECT_EQ(captureStdout([&] { instance_.displaySolution(); }), "");

  addVar("y", kInteger, 3, 0);  // the indices are set after the write
  // The row is labelled from the index tuple: x@@1 with the tuple (1) appears as x[1].
  VarPtr x = addVar("x@@1", kContinuous, 1.5, 1);
  x->setIndexTuple(std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(1.0)}));
  addVar("a", kAuxiliary, 9, 2);
  // Class 3 is printed in exponent form like a continuous variable, while integer and binary
  // values are printed as whole numbers.
  addVar("i", 3, 2, 3);
  // x and y swap indices, so x comes first although y was added before it. The auxiliary a gets no
  // row. Names are padded to the longest one shown, x[1], which makes y four characters wide.
  x->setIndex(0);
  instance_.model().variables().at("y")->setIndex(1);
  EXPECT_EQ(captureStdout([&] { instance_.displaySolution(); }),
            "Primal Solution:\nx[1] = 1.500000000e+00\ny    = 3\ni    = 2.000000000e+00\n");

  // Padding stops at 24 characters. This name has 30, so it is printed in full and its equals sign
  // falls out of line with the others.
  addVar("a_name_longer_than_twenty_four", kBinary, 1, 4);
  EXPECT_EQ(captureStdout([&] { instance_.displaySolution(); }),
            "Primal Solution:\n"
            "x[1]                     = 1.500000000e+00\n"
            "y                        = 3\n"
            "i                        = 2.000000000e+00\n"
            "a_name_longer_than_twenty_four = 1\n");
}

// Neither a value set on the variable nor a completed write counts as a solution.
TEST_F(DisplayTest, AWrittenModelHasNoSolutionUntilOneIsReadBack) {
  addVar("z", kContinuous, 7, 0);
  instance_.write("", "lp");
  expectError([&] { instance_.displaySolution(); }, ErrorKind::RuntimeError,
              "solution is not available");
}

// The auxiliary makes the model non-empty, so the heading appears, but it has no row of its own.
// Compare the model without variables, which prints nothing.
TEST_F(DisplayTest, OnlyAuxiliariesGiveTheHeadingAlone) {
  markSolved();
  addVar("a", kAuxiliary, 1, 0);
  EXPECT_EQ(captureStdout([&] { instance_.displaySolution(); }), "Primal Solution:\n");
}

TEST_F(DisplayTest, SymbolDescriptions) {
  // An empty name stands for the whole symbol table, which in a new instance already holds
  // built-in names.
  const std::string all = captureStdout([&] { instance_.display(""); });
  EXPECT_EQ(all, instance_.symbols().displayAll() + "\n");
  for (const char* name : {"Name  : @@", "Name  : _con", "Name  : _ncons"})
    EXPECT_NE(all.find(name), std::string::npos) << name;
  EXPECT_EQ(captureStdout([&] { instance_.display("_ncons"); }),
            instance_.symbols().find("_ncons")->toString(1) + "\n");
  // The error is caught inside the capture, so the capture ends normally and can show that nothing
  // was printed before the failure.
  std::string printed = captureStdout([&] {
    expectError([&] { instance_.display("foo"); }, ErrorKind::NameError, "name `foo` is not defined");
  });
  EXPECT_EQ(printed, "");
}

TEST(HelpTextTest, ExactText) {
  std::string solvers;
  // The order matters: these lines are spliced into the expected text exactly as the help lists
  // the solvers.
  for (const char* name : {"palvion", "ipopt", "cbc", "scip", "knitro", "gurobi", "cplex", "bonmin",
                           "gecode", "ilogcp", "jacop", "highs", "couenne", "copt", "baron", "lgo",
                           "lindoglobal", "loqo", "minos", "snopt", "xpress", "admm"})
    solvers += std::string("  > option solver ") + name + ";\n";
  // The line break right after each opening parenthesis belongs to the text. It gives the blank
  // line at the start of the help and the one between the solver list and the solve entry. Spaces
  // and blank lines count, so a change to the help text has to be repeated here.
  const std::string expected = R"(
Description of command line parameters:

  -f, --file scriptfile      Read interactive commands from a file.
  -m, --model modelfile      Read the model file directly with command line.
  -o, --output nl            Read from the file into the model only evaluates and writes the NL file.
  -o, --output sol           Read the model from the file and solve the output SOL file.
  -s, --solver solver        Specify solver, it should be used with -m option.
  -x, --solver_options opts  Specify solver parameters with the format like: -x "logs=1 thread=2".
  -h, --help                 Output Help Information.
  -v, --version              Output Version Information.


Description of interactive instructions:

model [filepath];
  Input model to optimize.
  > model path/to/file.qarn;

option solver [arg];
  Specify solver for optimization.
  Default is [palvion].
)" + solvers + R"(
solve;
  Optimize the model by the specified solver.
  > solve;

option solver_path [arg];
  Specify path to the solver.
  > option solver_path ./;

option filepath [arg];
  Specify path to the input model.
  > option filepath ./;

option [arg1]_options [arg2];
  Assign a std::string specifying their parameter values.
  > option model_name 'diet';
  > option palvion_options 'print=1 method=-1 num_threads=8';
  > option ipopt_options 'print_level=5 max_iter=400';
  > option cbc_options 'log=1';
  > option scip_options '-c display/verblevel=1';
  > option knitro_options 'algorithm=2';
  > option gurobi_options 'method=2';
  > option cplex_options 'display=2';
  > option bonmin_options 'print_level=1';
  > option gecode_options 'outlev=1';
  > option ilogcp_options 'outlev=1';
  > option jacop_options 'outlev=1';

write [format]
  Write model to file with specified format.
  > write nl;
  > write mps;
  > write lp;
  Default is [nl].

display;
  Output optimization result.
  > display;
  Output set or parameter.
  > display [set/parameter name];

cd [path];
  Change current working path.
  > cd ./;

pwd;
  Output current working path.
  > pwd;

clear or reset [arg1];
  Reset internal model and all input options.
  > clear/reset;
  Reset internal model.
  > clear/reset model;
  Reset all input options.
  > clear/reset options;

help;
  Print out application usage.
  > help;

version;
  Print out version info and build date.
  > version;

exit;
  Exit application.
  > exit;

)";
  EXPECT_EQ(captureStdout(printHelp), expected);
}

// The directory functions are free functions acting on the process, so this fixture needs a
// temporary directory but no model instance.
class DirectoryTest : public qarn_test::TempDirTest {};

TEST_F(DirectoryTest, ChangeAndPrintTheWorkingDirectory) {
  qarn_test::WorkingDirectoryGuard guard(fs::current_path());
  changeDirectory(dir_.string());
  EXPECT_EQ(captureStdout(printWorkingDirectory), fs::current_path().string() + "\n");
  // Compared in canonical form, because the temporary directory may be reached through a symbolic
  // link.
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
  const std::string file = writeFile("file", "x");
  // An existing path that is not a directory and an empty path fail with different error kinds.
  // The last check shows that neither attempt moved the process.
  expectError([&] { changeDirectory(file); }, ErrorKind::ValueError, file + " is not a directory");
  expectError([] { changeDirectory(""); }, ErrorKind::RuntimeError, "cd failed");
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
}

}  // namespace
}  // namespace core
