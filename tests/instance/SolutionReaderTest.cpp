// Reading solution files into a model built through the flat model store:
// AMPL solution files by NL column and row, the default solver's text
// solution by MPS name, iis suffixes, and malformed files that change nothing.
#include "InstanceFixture.h"
#include "instance/SolutionReader.h"
#include "sets/SimpleSets.h"
#include "values/Symbol.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

using qarn_test::expectError;

// Columns as an NL write numbers them: x 0, y 1, n 2 (integer), b 3
// (binary); the auxiliary a keeps a stale index equal to column 0. Rows:
// c1 is row 1, c2 row 0. Variable symbols x and n are registered.
class SolutionReaderTest : public qarn_test::TempDirTest {
 protected:
  // The name is a path in the temporary directory, so files the instance names after its model
  // land there, as m.sol does.
  SolutionReaderTest() : instance_(path("m")) {
    FlatModel& model = instance_.model();
    x_ = qarn_test::addVar(model, "x@@[1, 2]", 0, kInfinity);
    y_ = qarn_test::addVar(model, "y", 0, 3);
    n_ = qarn_test::addVar(model, "n@@[1]", 0, 10, kInteger);
    b_ = qarn_test::addVar(model, "b", 0, 1, kBinary);
    aux_ = qarn_test::addVar(model, "a", -kInfinity, kInfinity, kAuxiliary);
    // Defines a as x. Its value is not in the solution file, and the tests expect the stored one
    // to stay -1.
    aux_->setDefinition(qarn_test::linear({{1, x_}}));
    // c1 holds x + y to at most 4 and c2 holds n + b to at least 1.
    model.addConstraint(nullptr, "c1", kUpperOnly, 0, qarn_test::linear({{1, x_}, {1, y_}}), 0, 4);
    model.addConstraint(nullptr, "c2", kLowerOnly, 0, qarn_test::linear({{1, n_}, {1, b_}}), 1, 0);
    model.addObjective("z", qarn_test::linear({{1, x_}, {2, y_}}));
    int32_t column = 0;
    for (const VarPtr& var : {x_, y_, n_, b_}) {
      var->setNlPosition(column);
      var->setIndex(column++);
    }
    // Gives a the same index as x. A reader that went by this index alone would also hand a the
    // value or suffix meant for column 0.
    aux_->setIndex(0);
    // The rows are numbered against their order of creation, so duals handed out in creation order
    // would land on the wrong constraints.
    model.getCons("c1")->setNlPosition(1);
    model.getCons("c2")->setNlPosition(0);
    // -1 marks a value not loaded; unchanged() and the tests of refused files compare against it.
    for (const VarPtr& var : {x_, y_, n_, b_, aux_}) var->setValue(-1);
    auto pseudo = std::make_shared<SetPseudo>();
    // y and b get no symbol, so loading also has to cope with variables that have none.
    for (const char* name : {"x", "n"})
      instance_.symbols().add(name, static_cast<int32_t>(SymbolKind::Var), pseudo, 1, nullptr);
  }

  // Each call replaces m.sol but reads into the same model, so a second read in one test starts
  // from what the first one stored.
  SolutionRead readAmpl(const std::string& text) {
    return readAmplSolution(writeFile("m.sol", text), instance_.model(), instance_.symbols());
  }
  std::vector<double> values() const {
    return {x_->value(), y_->value(), n_->value(), b_->value(), aux_->value()};
  }
  // Covers each kind of result a read can store: values, duals, the loaded mark, the objective's
  // exit code and iis. It holds only until the first successful read of a test.
  bool unchanged() const {
    return values() == std::vector<double>{-1, -1, -1, -1, -1} &&
           !model().getCons("c1")->hasDual() && model().solutionLoaded() == 0 &&
           model().getObjective("z")->exitCode() == -1 && x_->iis() == 0;
  }
  // ModelInstance::model() is not const. The cast only takes off the const that this member
  // function adds, since instance_ itself is not a const object.
  const FlatModel& model() const { return const_cast<ModelInstance&>(instance_).model(); }
  int32_t kindOf(const char* name) { return instance_.symbols().find(name)->kind(); }

  ModelInstance instance_;
  VarPtr x_, y_, n_, b_, aux_;
};

constexpr const char* kHeader = "solver says hello\n\nOptions\n3\n1\n1\n0\n";

TEST_F(SolutionReaderTest, AmplValuesDualsAndResultCodeGoByNlNumbers) {
  // The last line has no line end and is still read.
  readAmpl(std::string(kHeader) + "2\n2\n4\n4\n0.5\n-2\n1\n3\n2147483647\n-0\nobjno 0 200");
  // The four counts say 2 constraints, 2 duals, 4 variables and 4 values. The duals 0.5 and -2
  // follow, then the values for columns 0 to 3. 2147483647 is the largest value an integer
  // variable can take, and -0 loads as 0.
  EXPECT_EQ(values(), (std::vector<double>{1, 3, 2147483647, 0, -1}));
  // The second dual belongs to row 1, which is c1 although it was created first.
  EXPECT_EQ(model().getCons("c1")->dual(), -2);
  EXPECT_EQ(model().getCons("c2")->dual(), 0.5);
  EXPECT_EQ(model().getObjective("z")->exitCode(), 200);
  EXPECT_EQ(model().solutionLoaded(), 1);
  EXPECT_EQ(kindOf("x"), static_cast<int32_t>(SymbolKind::VarSolved));
  EXPECT_EQ(kindOf("n"), static_cast<int32_t>(SymbolKind::VarSolved));

  // Without duals the constraints keep theirs.
  readAmpl(std::string(kHeader) + "2\n0\n4\n4\n5\n6\n7\n1\n");
  // A dual count of 0 means the values follow the counts at once. The objno line may be absent.
  EXPECT_EQ(values(), (std::vector<double>{5, 6, 7, 1, -1}));
  EXPECT_EQ(model().getCons("c1")->dual(), -2);
}

TEST_F(SolutionReaderTest, MalformedAmplFilesNameTheLineAndChangeNothing) {
  const std::string counts = std::string(kHeader) + "2\n2\n4\n4\n";
  struct Case {
    std::string text;
    ErrorKind kind;
    std::string problem;  // after "<file>:"
  } cases[] = {
      {"no options here\n", ErrorKind::IOReadError, "1: the file ends before \"Options\""},
      {"Options\n3\n1\nx\n", ErrorKind::IOReadError, "4: an option value is not an integer"},
      {"Options\n1024\n", ErrorKind::IOReadError, "2: option count 1024 is above 1023"},
      {"Options\n3\n1\n1\n", ErrorKind::IOReadError, "4: the file ends before an option value"},
      {std::string(kHeader) + "3\n", ErrorKind::IOReadError,
       "8: 3 constraints differs from the written model's 2"},
      {std::string(kHeader) + "2\n1\n4\n4\n", ErrorKind::IOReadError,
       "9: 1 dual values is neither 0 nor the written model's 2"},
      {std::string(kHeader) + "2\n2\n5\n4\n", ErrorKind::IOReadError,
       "10: 5 variables differs from the written model's 4"},
      {std::string(kHeader) + "2\n2\n4\n3\n", ErrorKind::IOReadError,
       "11: 3 primal values is neither 0 nor the written model's 4"},
      {std::string(kHeader) + "2\n-2\n", ErrorKind::IOReadError,
       "9: the number of dual values is negative"},
      {counts + "1\n2\n1\n", ErrorKind::IOReadError, "14: the file ends before a primal value"},
      {counts + "1\n2\n1\n2.5x\n", ErrorKind::IOReadError, "15: a primal value is not a number"},
      {counts + "1\n2\n1\n2\n3\n4\nobjno 0\n", ErrorKind::IOReadError,
       "18: an objno line needs two integers"},
      {counts + "1\n2\n1\n2\n3\n4\nobjno 1 0\n", ErrorKind::IOReadError,
       "18: objective number 1 out of range"},
      {counts + "1\n2\n1\n2\n3\n4\nsuffix 4 2 6 0 0\nsstatus\n0 1\n", ErrorKind::IOReadError,
       "20: the file ends before the end of the suffix values"},
      {counts + "1\n2\n1\n2\n3\n4\nsuffix 4 2 6 0 0\nsstatus\n0 1\n4 1\n", ErrorKind::IOReadError,
       "21: suffix sstatus index 4 out of range"},
      {std::string(kHeader) + "2\n0\n4\n0\nsuffix 1 1 3 0 0\niis\n2 1\n", ErrorKind::IOReadError,
       "14: suffix iis index 2 out of range"},
      {"Options\n0\n", ErrorKind::RuntimeError, ""},
      {"Options\n3\n1\n3\n0\n", ErrorKind::RuntimeError, ""},
  };
  for (const Case& c : cases) {
    std::string message = path("m.sol") + ":" + c.problem;
    // Unsupported options are the one problem reported without file and line, so their table rows
    // leave the text empty.
    if (c.kind == ErrorKind::RuntimeError) message = "additional options are not supported";
    expectError([&] { readAmpl(c.text); }, c.kind, message);
    // The model is shared by all the cases and not reset, so one that stored something would make
    // the later ones fail as well.
    EXPECT_TRUE(unchanged()) << c.text;
  }
  expectError([&] { readAmplSolution(path("none.sol"), instance_.model(), instance_.symbols()); },
              ErrorKind::IOReadError, "can not open the file '" + path("none.sol") + "'");
}

// An integer or binary value outside 32 bits, or not a number, leaves every
// value unloaded; the result still tells the solver's verdict.
TEST_F(SolutionReaderTest, IntegerValuesOutsideTheRangeLoadNoValue) {
  const std::string counts = std::string(kHeader) + "2\n2\n4\n4\n1\n2\n";
  // The values stand in column order x, y, n, b. The first two cases are one past either end of
  // the 32-bit range. In the last, n and b are both outside it, and n, the lower column, is the
  // one reported.
  const struct {
    std::string values;
    VarPtr var;
    std::string value;
  } cases[] = {
      {"1\n2\n2147483648\n1\n", n_, "2147483648"},
      {"1\n2\n-2147483649\n1\n", n_, "-2147483649"},
      {"1\n2\n3\nnan\n", b_, "nan"},
      {"1\n2\n2.8e22\n-3e22\n", n_, "2.8e+22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    const SolutionRead read = readAmpl(counts + c.values + "objno 0 300\n");
    EXPECT_EQ(read.outOfRange, c.var);
    // The offending number is kept as read, not cut to an integer, so a message can show it.
    EXPECT_EQ(fmt::format("{}", read.outOfRangeValue), c.value);
    EXPECT_EQ(read.result->code, 300);
    EXPECT_EQ(read.result->message, "solver says hello");
    EXPECT_EQ(read.result->answer, SolveAnswer::Nothing);
    // The objective gets the result that is returned, even though no value was stored.
    EXPECT_EQ(model().getObjective("z")->solveResult(), read.result);
    EXPECT_EQ(values(), (std::vector<double>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(model().solutionLoaded(), 0);
    EXPECT_TRUE(read.solvedSymbols.empty());
  }
}

// Lines are capped as in every other reader: a line of the cap's bytes is
// read, a longer one refused with the file and the line, anywhere in the file.
TEST_F(SolutionReaderTest, LinesPastTheCapAreRefused) {
  // A small cap keeps the test lines short. It is not a setting of the instance, so the end of the
  // test puts the defaults back for whatever runs next.
  setWorkLimits({.lineBytes = 1000});
  const std::string body = "2\n2\n4\n4\n0.5\n-2\n1\n3\n5\n0\n";
  const std::string tooLong = "line longer than 1000 bytes in file: " + path("m.sol") + " line ";
  // The line of x is exactly 1000 bytes long and passes. Its line end does not count towards the
  // cap.
  readAmpl("solver says\n" + std::string(1000, 'x') + "\n\nOptions\n3\n1\n1\n0\n" + body);
  const std::vector<double> read = values();
  EXPECT_EQ(read, (std::vector<double>{1, 3, 5, 0, -1}));
  const struct {
    std::string text;
    int64_t line;
  } cases[] = {
      {"solver says\n" + std::string(5000, 'x') + "\n\n" + kHeader + body, 2},
      {kHeader + body + "objno 0 200 " + std::string(5000, ' '), 18},
  };
  for (const auto& c : cases) {
    expectError([&] { readAmpl(c.text); }, ErrorKind::IOReadError,
                tooLong + std::to_string(c.line));
    // The model keeps the values of the earlier accepted read; a refusal does not reset them.
    EXPECT_EQ(values(), read) << c.line;
  }
  const std::vector<std::pair<std::string, VarPtr>> columns = {{"y", y_}};
  expectError(
      [&] {
        // The text reader has the same cap and the same message.
        readTextSolution(writeFile("m.sol", "head\nVARIABLES\ny " + std::string(5000, '1') + "\n"),
                         instance_.model(), instance_.symbols(), columns);
      },
      ErrorKind::IOReadError, tooLong + "3");
  EXPECT_EQ(values(), read);
  setWorkLimits({});
}

TEST_F(SolutionReaderTest, WithoutValuesOnlyIisSuffixesAreStored) {
  const std::string noValues = std::string(kHeader) + "2\n0\n4\n0\n";
  // The suffix line's first number picks the target, 0 for variables and 1 for constraints, and
  // the second is the number of entries. The entries "0 1" and "2 1" then mark columns 0 and 2,
  // which are x and n.
  readAmpl(noValues + "objno 0 200\nsuffix 0 2 4 0 0\niis\n0 1\n2 1\n");
  EXPECT_EQ(x_->iis(), 1);
  EXPECT_EQ(y_->iis(), 0);
  EXPECT_EQ(n_->iis(), 1);
  // a shares index 0 with x but is not a column, so x's mark must not reach it.
  EXPECT_EQ(aux_->iis(), 0);
  EXPECT_EQ(values(), (std::vector<double>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(model().solutionLoaded(), 0);

  // Real values for constraints: a warning, and their integer parts.
  const std::string warning = qarn_test::captureStderr(
      [&] { readAmpl(noValues + "suffix 5 1 4 2 1\niis\ntable line\n1 2.0\n"); });
  EXPECT_EQ(warning, "Warning: use 'float' as value of iis type (it should be int).\n");
  // The line between the suffix name and its entry is skipped, and "1 2.0" marks row 1, which is
  // c1. The file has no objno line, and the iis block still counts.
  EXPECT_EQ(model().getCons("c1")->iis(), 2);
  EXPECT_EQ(model().getCons("c2")->iis(), 0);

  // After a result code other than 200 the iis block does not count.
  SolutionRead read = readAmpl(noValues + "objno 0 0\nsuffix 0 1 4 0 0\niis\n1 1\n");
  EXPECT_EQ(read.result->answer, SolveAnswer::Nothing);
  EXPECT_EQ(read.result->code, 0);
  // The entry names column 1, so y would be marked if the block had counted.
  EXPECT_EQ(y_->iis(), 0);
  read = readAmpl(noValues);
  EXPECT_EQ(read.result->answer, SolveAnswer::Nothing);
  // Without an objno line the code is -1. The message is still taken from the top of the file.
  EXPECT_EQ(read.result->code, -1);
  EXPECT_EQ(read.result->message, "solver says hello");
}

TEST_F(SolutionReaderTest, TextSolutionsMapMpsNamesBack) {
  // These are the names as an MPS file spells them, with "__" for the ", " in x@@[1, 2]. The
  // reader finds the variable through this list, not by the model's own name.
  const std::vector<std::pair<std::string, VarPtr>> columns = {
      {"x@@[1__2]", x_}, {"y", y_}, {"n@@[1]", n_}, {"b", b_}};
  auto read = [&](const std::string& text) {
    return readTextSolution(writeFile("m.sol", text), instance_.model(), instance_.symbols(),
                            columns);
  };
  // Of the two lines for x the later one wins, so 9 gives way to 3.5. The line of blanks does not
  // end the section, and the unknown name "other" is passed over. y and b have no line and keep
  // their -1.
  read("palvion\nPRIMAL OBJECTIVE : 7\nPROBLEM STATUS   : OPTIMAL\nVARIABLES\n"
       "x@@[1__2] 9\n   \nx@@[1__2] 3.5\nn@@[1]   2\nother 4\n\nCONSTRAINTS\nc1 4 1\n");
  EXPECT_EQ(values(), (std::vector<double>{3.5, -1, 2, -1, -1}));
  EXPECT_EQ(kindOf("x"), static_cast<int32_t>(SymbolKind::VarSolved));
  EXPECT_EQ(model().solutionLoaded(), 1);

  struct Case {
    std::string text;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"", ErrorKind::IOReadError, path("m.sol") + ":0: the file ends before \"VARIABLES\""},
      {"head\nVARIABLES\ny 1\n", ErrorKind::IOReadError,
       path("m.sol") + ":3: the file ends before \"CONSTRAINTS\""},
      {"head\nVARIABLES\ny\n", ErrorKind::IOReadError, path("m.sol") + ":3: no value for the variable y"},
      {"head\nVARIABLES\ny one\n", ErrorKind::IOReadError,
       path("m.sol") + ":3: no value for the variable y"},
  };
  for (const Case& c : cases) {
    expectError([&] { read(c.text); }, c.kind, c.message);
    EXPECT_EQ(y_->value(), -1) << c.text;
  }
  // b lies one below the 32-bit range, which keeps y's good value out as well: either all values
  // load or none.
  const SolutionRead refused = read("head\nVARIABLES\ny 1\nb -2147483649\n\nCONSTRAINTS\n");
  EXPECT_EQ(refused.outOfRange, b_);
  EXPECT_EQ(refused.result->answer, SolveAnswer::Nothing);
  EXPECT_EQ(y_->value(), -1);
  // No value loaded, for want of values or of names the model has.
  for (const char* text :
       {"head\nVARIABLES\n\nCONSTRAINTS\n", "head\nVARIABLES\nother 4\n\nCONSTRAINTS\n"})
    EXPECT_EQ(read(text).result->answer, SolveAnswer::Nothing) << text;
}

TEST_F(SolutionReaderTest, TheInstanceChoosesTheReaderByTheLastWrite) {
  // No write has recorded a solution file name yet, so there is nothing to read.
  expectError([&] { instance_.readSolution(); }, ErrorKind::RuntimeError,
              "solution file is not available");
  instance_.setOption("solver", "cbc");
  try {
    instance_.write("", "mps");
  } catch (const Exception&) {
    // The MPS writer may not be available; the names are recorded before it runs.
  }
  // Stops the test if the name was not recorded, because the next call would then fail for the
  // reason already tested above.
  ASSERT_EQ(instance_.solutionFile(), path("m.sol"));
  // No m.sol was put in place, yet the error is about the solver: the reader is chosen from the
  // last write before the file is opened.
  expectError([&] { instance_.readSolution(); }, ErrorKind::RuntimeError,
              "only support palvion .sol file yet");
}

}  // namespace
}  // namespace core
