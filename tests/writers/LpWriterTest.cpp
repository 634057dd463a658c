// The LP writer: golden files, and every file a solver reads solved by cbc
// and glpsol.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MpsLpModels.h"
#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "writers/SolverNames.h"

using namespace core;
using namespace mpslp_test;

namespace {

class LpWriterTest : public ::testing::Test {
 protected:
  std::string write(const std::string& file = "model.lp") {
    path = dir + file;
    std::string text;
    printed = qarn_test::captureStdout([&] { text = writeModel(model, kWriteLp, path); });
    return text;
  }

  FlatModel model{"m"};
  qarn_test::ScratchDir scratch{"mpslp"};
  std::string dir = withSlash(scratch);
  std::string path;
  std::string printed;  // what writing put on standard output
};

// var x >= 0 <= 10; var y; minimize o: 2*x + y - 3; subto c1: x + y >= 1;
TEST_F(LpWriterTest, ObjectiveConstantIsTheLastLinearTerm) {
  auto x = addVar(model, "x", kContinuous, 0, 10);
  auto y = addVar(model, "y");
  model.addObjective("o", linearTerm({{2, x}, {1, y}}, -3));
  subto(model, "c1", kLowerOnly, linearTerm({{1, x}, {1, y}}), 1);
  expectGolden("lp-objective-constant", "model.lp", write());
  expectObjectiveConstantLpAnswers(path);

  // Without the constant both read the same model.
  model.getObjective("o")->setConstant(0);
  write("plain.lp");
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 1);
  }
}

// maximize o: x + y + 2; subto c: x + 2*y <= 1; x, y in [0, 5]. Maximising,
// cbc keeps the constant it drops when minimising; glpsol refuses it either way.
TEST_F(LpWriterTest, MaximisedObjectiveConstant) {
  auto x = addVar(model, "x", kContinuous, 0, 5);
  auto y = addVar(model, "y", kContinuous, 0, 5);
  maximize(model, "o", linearTerm({{1, x}, {1, y}}, 2));
  subto(model, "c", kUpperOnly, linearTerm({{1, x}, {2, y}}), 0, 1);
  write();
  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 3);
  const PeerAnswer glpk = solveWith(Peer::Glpsol, path);
  EXPECT_FALSE(glpk.optimal);
  EXPECT_NE(glpk.report.find("missing variable name"), std::string::npos) << glpk.report;
}

// Seven terms on a row, a range row, fixed, free and binary variables.
TEST_F(LpWriterTest, RowsAndBoundsMatchTheirGoldenFileAndBothSolversReadThem) {
  std::vector<VarPtr> xs;
  auto sum = std::make_shared<Term>();
  auto objective = std::make_shared<Term>();
  for (int i = 1; i <= 7; ++i) {
    xs.push_back(addVar(model, "x" + std::to_string(i), kContinuous, 0, 10));
    sum->addProduct(xs.back(), 1.0);
    objective->addProduct(xs.back(), 1.0);
  }
  auto b = addVar(model, "b", kBinary, 0, 1);
  auto v = addVar(model, "v", kContinuous, 3, 3);
  auto w = addVar(model, "w");
  subto(model, "seven", kUpperOnly, sum, 0, 20);
  subto(model, "range", kRangeBounds, linearTerm({{1, xs[0]}, {-1, xs[1]}, {2, b}}), 2, 5);
  subto(model, "tie", kEqualBounds, linearTerm({{1, w}, {-1, v}}), 0, 0);
  objective->addProduct(b, 1.0);
  objective->addProduct(w, 1.0);
  maximize(model, "o", objective);
  expectGolden("lp-rows-and-bounds", "model.lp", write());

  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 24) << answer.report;  // 20 + b + w
    EXPECT_DOUBLE_EQ(answer.values.at("w@@9"), 3);
  }
}

// Parts neither cbc nor glpsol reads: cut sections, an indicator prefix,
// quadratic brackets (in the objective halved, its coefficients doubled).
TEST_F(LpWriterTest, CutsIndicatorsAndQuadraticPartsMatchTheirGoldenFile) {
  auto x = addVar(model, "x", kContinuous, 0, 10);
  auto y = addVar(model, "y", kContinuous, 0, 10);
  auto b = addVar(model, "b", kBinary, 0, 1);
  subto(model, "cut", kUpperOnly, linearTerm({{1, x}, {1, y}}), 0, 15, Cons::kUserCut);
  subto(model, "lazy", kLowerOnly, linearTerm({{1, x}, {-1, y}}), -5, 0, Cons::kLazy);
  subto(model, "both", kUpperOnly, linearTerm({{1, x}}), 0, 9, Cons::kUserCut | Cons::kLazy);
  subto(model, "cutrange", kRangeBounds, linearTerm({{1, y}}), 1, 8, Cons::kUserCut);
  auto indicator = linearTerm({{1, x}, {1, y}});
  indicator->addProduct(b, 1, kIndicatorOne);
  subto(model, "ind", kLowerOnly, indicator, 3);
  auto quadratic = linearTerm({{1, x}});
  quadratic->addProduct({x, x}, 1.0);
  quadratic->addProduct({x, y}, 2.0);
  subto(model, "quad", kUpperOnly, quadratic, 0, 50);
  auto objective = linearTerm({{1, x}, {1, y}});
  objective->addProduct({x, x}, 3.0);
  objective->addProduct({x, y}, -1.0);
  model.addObjective("o", objective);
  expectGolden("lp-cuts-indicators-quadratic", "model.lp", write());
}

TEST_F(LpWriterTest, SosSetsMatchTheirGoldenFileAndCbcHonoursThem) {
  auto weights = std::make_shared<Term>();
  auto objective = std::make_shared<Term>();
  auto sum = std::make_shared<Term>();
  for (int i = 1; i <= 7; ++i) {
    auto v = addVar(model, "v" + std::to_string(i), kContinuous, 0, 4);
    weights->addProduct(v, i);
    objective->addProduct(v, i);
    sum->addProduct(v, 1.0);
  }
  subto(model, "c", kUpperOnly, sum, 0, 10);
  maximize(model, "o", objective);
  model.addSos("s", 1, weights, 0);
  expectGolden("lp-sos", "model.lp", write());

  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 28);  // v7 = 4 alone
}

TEST_F(LpWriterTest, ModelWithoutObjectiveGetsTheDefaultZeroObjective) {
  auto x = addVar(model, "x", kContinuous, 0, 10);
  subto(model, "c", kLowerOnly, linearTerm({{1, x}}), 2);
  const std::string text = write();
  EXPECT_NE(text.find("Minimize\n _QARN_default_zero_obj:\n  +0 x@@0\n"), std::string::npos)
      << text;
  EXPECT_TRUE(model.objectives().empty()) << "the model itself is not changed";
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 0);
  }
}

// Index texts with blanks, commas, brackets, quotes and slashes become names
// both readers take, and each still names its own variable.
TEST_F(LpWriterTest, IndexedNamesAreReadByBothSolvers) {
  const std::vector<std::string> names = {"x@@[1, 2]", "x@@[a b]", "x@@[a_b]",
                                          "x@@[(c), \"d/e|f\"]", "a long name with blanks, 7"};
  auto objective = std::make_shared<Term>();
  for (size_t i = 0; i < names.size(); ++i) {
    auto v = addVar(model, names[i], kInteger, 0, 100);
    subto(model, "c@@[" + std::to_string(i) + ", \"p q\"]", kLowerOnly, linearTerm({{2, v}}),
          2.0 * static_cast<double>(i) + 1);
    objective->addProduct(v, 1.0);
  }
  model.addObjective("o", objective);
  write();
  const SolverNameTable table = solverNameTable(model, model.nameWidth(kWriteLp));
  EXPECT_EQ(table.variables[0], "x@@_1__2_@@0");
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    for (const auto& [name, var] : model.variables()) {
      const std::string column(table.variables[static_cast<size_t>(var->index())]);
      ASSERT_TRUE(answer.values.count(column)) << column << "\n" << answer.report;
      // 2 v >= 2 i + 1 with v integer: v = i + 1.
      EXPECT_DOUBLE_EQ(answer.values.at(column), var->index() + 1.0) << name;
    }
  }
}

TEST_F(LpWriterTest, DroppedPartsGoOnCommentLinesAndWarnAtVerbosityZero) {
  qarn_test::VerbosityGuard quiet(0);
  buildExpRowModel(model);
  std::string text;
  const std::string warnings = qarn_test::captureStderr([&] { text = write(); });
  EXPECT_EQ(warnings,
            "--- Warning 600: File format can only handle linear and quadratic constraints\n"
            "                 Constraint c with degree 1 ignored\n");
  expectGolden("lp-dropped-parts", "model.lp", text);
  EXPECT_EQ(printed, "");  // the defined variable's expansion leaves no trace

  // x + y >= 2, minimise x + y.
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 2);
  }
}

// A row whose whole body is dropped is left out, with its warning: a body of
// "+0" would turn sin(x) >= 0.5 into 0 >= 0.5, which no point meets.
TEST_F(LpWriterTest, RowsWithOnlyANonlinearPartAreLeftOut) {
  qarn_test::VerbosityGuard quiet(0);
  auto x = addVar(model, "x", kContinuous, 1, 10);
  auto sine = std::make_shared<Term>();
  sine->addProduct(x, 1.0, kSin);
  subto(model, "s", kUpperOnly, sine, 0, 1);
  subto(model, "t", kLowerOnly, sine, 0.5);
  model.addObjective("o", linearTerm({{1, x}}));
  std::string text;
  const std::string warnings = qarn_test::captureStderr([&] { text = write(); });
  EXPECT_NE(warnings.find("Constraint s with degree 1 ignored"), std::string::npos);
  EXPECT_NE(warnings.find("Constraint t with degree 1 ignored"), std::string::npos);
  EXPECT_EQ(text.find("sin("), std::string::npos) << text;
  // Without rows of its own the file gets the row that holds everywhere.
  EXPECT_NE(text.find(" _QARN_default_zero_row:\n  +0 x@@0 >= 0\n"), std::string::npos) << text;
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 1);
  }
}

}  // namespace
