// qarn::QARN itself: model names and options, model text in, the display
// members, and the static members.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "qarn/QARN.h"

namespace {

namespace fs = std::filesystem;
using core::ErrorKind;
using qarn_test::expectError;

// The tests drive whole models through the public class: statements go in as text or from a file,
// and the results are read back through handles, captured standard output or the LP files the
// model writes. Each test makes its own models, so no model state passes between tests. Files go
// to the fixture's scratch directory, where a model's name decides the file name, so two models of
// one name need separate directories.
class ModelClassTest : public ::testing::Test {
 protected:
  qarn_test::ScratchDir scratch_{"qarn_api_model_class"};

  // Refers into scratch_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(ModelClassTest, TheNameGivenNamesTheModelFiles) {
  qarn::QARN named("m1");
  named.eval("var x >= 0 <= 1;");
  // The caller gives only the directory and the format; the file name m1.lp comes from the model's
  // name.
  named.write(dir_.string(), "lp");
  EXPECT_TRUE(fs::exists(dir_ / "m1.lp"));

  qarn::QARN unnamed;
  unnamed.eval("var x >= 0 <= 1;");
  unnamed.write(dir_.string(), "lp");
  EXPECT_TRUE(fs::exists(dir_ / "qarn_default_name.lp"));

  // MODEL_NAME set later renames the next write.
  unnamed.setOption(qarn::MODEL_NAME, "renamed");
  unnamed.write(dir_.string(), "lp");
  EXPECT_TRUE(fs::exists(dir_ / "renamed.lp"));
}

TEST_F(ModelClassTest, OptionsReachTheModel) {
  qarn::QARN model;
  model.setOption(qarn::SOLVER_OUTPUT, 0);
  model.setOption(qarn::DEBUG_FLAG, 0);  // the debug level
  model.setOption(qarn::SOLVER, "cbc");
  model.setOption(qarn::SOLVER_PATH, dir_.string());
  model.setOption(qarn::SOLVER_OPTIONS, "log=0");
  // An unknown solver is refused when the option is set, not first when a model is solved.
  expectError([&] { model.setOption(qarn::SOLVER, "nosuch"); }, ErrorKind::ValueError,
              "unsupported solver nosuch");
  // The cast makes a value that matches no named option, to reach the error for unrecognized ones.
  expectError([&] { model.setOption(static_cast<qarn::StrOption>(-1), "x"); },
              ErrorKind::AttributeError, "unrecognized parameter ");
}

TEST_F(ModelClassTest, ReadEvalAndDisplay) {
  // The stream is a temporary, destroyed at the end of this statement; that flushes and closes the
  // file before read opens it.
  std::ofstream(dir_ / "small.qrn") << "var x >= 2 <= 3;\nvar y{i in 1..2} >= i;\n";
  qarn::QARN model;
  model.read((dir_ / "small.qrn").string());
  EXPECT_EQ(model.getVariable("x").lb(), 2);
  // Text given to eval adds to what read has loaded.
  model.eval("var z <= 9;");
  EXPECT_EQ(model.getVariable("z").ub(), 9);

  const std::string shown = qarn_test::captureStdout([&] { model.display("y"); });
  EXPECT_NE(shown.find("Name  : y\n"), std::string::npos) << shown;
  expectError([&] { model.display("nosuch"); }, ErrorKind::NameError,
              "name `nosuch` is not defined");

  // A written model has no solution to list until one is read back.
  model.write(dir_.string(), "lp");
  expectError([&] { model.display(""); }, ErrorKind::RuntimeError, "solution is not available");
}

TEST_F(ModelClassTest, ConstraintsOfModelTextAndTheBuiltinConstraintSymbol) {
  qarn::QARN model;
  model.eval("var x >= 0 <= 10; var y; subto c{i in 1..3}: x + y >= i; subto d: x - y <= 9;");
  EXPECT_EQ(model.getConstraint("c").numInstances(), 3u);
  // d has no index set, so its handle is bound to the one row and its bound can be read directly.
  EXPECT_EQ(model.getConstraint("d").ub(), 9);

  qarn::Constraint all = model.getConstraint("_con");
  std::vector<std::string> names;
  for (const qarn::Constraint& row : all) names.push_back(row.name());
  // Rows of model text carry a number after their name, even the single row of d. With three rows
  // from c, the row d_1 has key 4 in _con.
  EXPECT_EQ(names, (std::vector<std::string>{"c_1", "c_2", "c_3", "d_1"}));
  EXPECT_EQ(all.get(qarn::Tuple(std::vector<int>{4})).name(), "d_1");
}

// A host that catches a failed statement's error and goes on meets the
// model its statements describe: the statement left nothing, and the
// corrected one is as in a model where only it ran.
TEST_F(ModelClassTest, AFailedStatementLeavesNothingForTheHost) {
  // p is 0 only at 3, so each failing statement below divides properly for the other indices and
  // has entries it could leave behind.
  constexpr const char* kSetup =
      "param p{i in 1..5} := if i == 3 then 0 else 1 end; var y; var z; minimize o: y + z;";
  // Both models are named m and would write the same m.lp, hence a directory for each. Giving them
  // one name keeps the name itself from making the texts differ.
  const auto writtenLp = [&](qarn::QARN& model, const std::string& name) {
    fs::create_directories(dir_ / name);
    model.write((dir_ / name).string(), "lp");
    std::ifstream in(dir_ / name / "m.lp");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  qarn::QARN failed("m");
  failed.eval(kSetup);
  for (const char* statement :
       {"subto e{i in 1..5}: y + z <= 50 / p[i];", "subto d{i in 1..5}: y >= 10 / p[i];",
        "var x{i in 1..5} >= 1 / p[i];", "param s := sum {i in 1..5} 1 / p[i];"})
    expectError([&] { failed.eval(statement); }, ErrorKind::ZeroDivisionError, "Error: Division by zero");
  EXPECT_EQ(failed.getConstraints().size(), 0u);
  EXPECT_EQ(failed.getVariables().size(), 2u);
  // A variable without a lower bound reports minus the largest double. Had the failed d left its
  // first row, y >= 10 / p[1], the bound could be 10 instead.
  EXPECT_EQ(failed.getVariable("y").lb(), -std::numeric_limits<double>::max());
  // Declares e, d, x and s again, the names of the four failed statements, so a name left behind
  // would clash here.
  constexpr const char* kTwins =
      "subto e{i in 1..5}: y + z <= 40 + i; subto d{i in 1..5}: y >= i;"
      "var x{i in 1..5} >= i; param s := 5; subto c: y >= s * x[1];";
  failed.eval(kTwins);
  qarn::QARN twinsOnly("m");
  twinsOnly.eval(kSetup);
  twinsOnly.eval(kTwins);
  // Comparing the whole files also catches differences in row order, numbering or bounds that the
  // counts above would miss.
  EXPECT_EQ(writtenLp(failed, "failed"), writtenLp(twinsOnly, "twins"));
}

TEST_F(ModelClassTest, ModelObjectsAreIndependent) {
  qarn::QARN a;
  qarn::QARN b;
  a.eval("var x >= 1;");
  b.eval("var x >= 2;");
  // Read after b has declared its own x, so a shared symbol table would show here.
  EXPECT_EQ(a.getVariable("x").lb(), 1);
  EXPECT_EQ(b.getVariable("x").lb(), 2);
  // Checked at compile time: making the class copyable stops this test from building.
  static_assert(!std::is_copy_constructible_v<qarn::QARN>);
  static_assert(!std::is_copy_assignable_v<qarn::QARN>);
}

}  // namespace
