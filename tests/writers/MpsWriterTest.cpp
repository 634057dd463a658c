// The MPS writer: golden files, and every file solved by cbc and glpsol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "MpsLpModels.h"
#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "writers/SolverNames.h"

using namespace core;
using namespace mpslp_test;

namespace {

class MpsWriterTest : public ::testing::Test {
 protected:
  std::string write(const std::string& file = "model.mps") {
    path = dir + file;
    return writeModel(model, kWriteMps, path);
  }

  FlatModel model{"m"};
  qarn_test::ScratchDir scratch{"mpslp"};
  std::string dir = withSlash(scratch);
  std::string path;
};

TEST_F(MpsWriterTest, MixedIntegerModelMatchesItsGoldenFileAndBothSolversReadIt) {
  buildMixedIntegerModel(model);
  expectGolden("mps-mixed-integer", "model.mps", write());
  expectMixedIntegerMpsOptimum(path);
}

// Every line of the bounds table, each variable pinned by its bounds or by
// the objective so both solvers reach one known optimum.
TEST_F(MpsWriterTest, BoundsTableMatchesItsGoldenFileAndBothSolversReadIt) {
  auto free = addVar(model, "free");
  auto lower = addVar(model, "lower", kContinuous, -2);
  auto upper = addVar(model, "upper", kContinuous, -kInf, 7.5);
  auto ranged = addVar(model, "ranged", kContinuous, 1, 3);
  auto fixed = addVar(model, "fixed", kContinuous, 2.5, 2.5);
  auto ilower = addVar(model, "ilower", kInteger, 1);
  auto iupper = addVar(model, "iupper", kInteger, -kInf, 4);
  auto ifixed = addVar(model, "ifixed", kInteger, 3, 3);
  auto bin = addVar(model, "bin", kBinary, 0, 1);
  auto implicit = addVar(model, "implicit", kImplicitInteger, 0, 2);
  // free = lower + 1 ties the free column down.
  subto(model, "tie", kEqualBounds, linearTerm({{1, free}, {-1, lower}}), 1, 1);
  subto(model, "cap", kUpperOnly, linearTerm({{1, ilower}, {1, bin}}), 0, 10);
  subto(model, "half", kUpperOnly, linearTerm({{2, iupper}}), 0, 7);
  model.addObjective("o", linearTerm({{1, lower},
                                  {-1, upper},
                                  {1, ranged},
                                  {1, fixed},
                                  {1, ilower},
                                  {-1, iupper},
                                  {1, ifixed},
                                  {-1, bin},
                                  {1, implicit}}));
  expectGolden("mps-bounds", "model.mps", write());

  // -2 - 7.5 + 1 + 2.5 + 1 - 3 + 3 - 1 + 0
  const double optimum = -6;
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_NEAR(answer.objective, optimum, 1e-9) << answer.report;
    EXPECT_NEAR(answer.values.at("free"), -1, 1e-9);
    EXPECT_NEAR(answer.values.at("iupper"), 3, 1e-9) << "a continuous iupper would give 3.5";
  }
}

TEST_F(MpsWriterTest, ModelWithoutObjectiveAndRowWithoutLinearPart) {
  auto x = addVar(model, "x", kContinuous, 0, 4);
  auto y = addVar(model, "y", kContinuous, 0, 4);
  subto(model, "lin", kLowerOnly, linearTerm({{1, x}, {1, y}}), 3);
  auto square = std::make_shared<Term>();
  square->addProduct({x, x}, 1.0);
  subto(model, "quad", kUpperOnly, square, 0, 9);
  std::string text;
  const std::string warnings = qarn_test::captureStderr([&] { text = write(); });
  EXPECT_EQ(warnings,
            "--- Warning 600: File format can only handle linear constraints\n"
            "                 Constraint quad with degree 2 ignored\n");
  expectGolden("mps-no-objective", "model.mps", text);
  EXPECT_EQ(readersOf(path).size(), 2u) << "glpsol reads a file without OBJSENSE";
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    EXPECT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 0);
  }
}

TEST_F(MpsWriterTest, SosSetsMatchTheirGoldenFileAndCbcHonoursThem) {
  auto x = addVar(model, "x", kContinuous, 0, 4);
  auto y = addVar(model, "y", kContinuous, 0, 4);
  auto z = addVar(model, "z", kContinuous, 0, 4);
  subto(model, "c", kUpperOnly, linearTerm({{1, x}, {1, y}, {1, z}}), 0, 10);
  maximize(model, "o", linearTerm({{1, x}, {2, y}, {3, z}}));
  EXPECT_EQ(model.addSos("s1", 1, linearTerm({{1, x}, {2, y}, {3, z}}), 0), 0);
  expectGolden("mps-sos", "model.mps", write());

  // Without the set: x = 2, y = z = 4, 22. With it only z is non-zero.
  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 12);
}

// Only a maximised objective gets OBJSENSE, which glpsol refuses: cbc alone
// reads the file.
TEST_F(MpsWriterTest, MaximisingModelCarriesObjsense) {
  auto x = addVar(model, "x", kInteger, 0);
  auto y = addVar(model, "y", kContinuous, 0);
  subto(model, "c", kUpperOnly, linearTerm({{2, x}, {1, y}}), 0, 7);
  subto(model, "d", kUpperOnly, linearTerm({{1, y}}), 0, 0.5);
  maximize(model, "o", linearTerm({{3, x}, {1, y}}));
  const std::string text = write();
  EXPECT_NE(text.find("OBJSENSE\n    MAX\n"), std::string::npos);
  EXPECT_EQ(readersOf(path), std::vector<Peer>{Peer::Cbc});
  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 9.5) << cbc.report;  // x = 3, y = 0.5

  // Told to maximise, cbc takes an objective constant as it does when minimising.
  model.getObjective("o")->setConstant(2);
  write();
  const PeerAnswer withConstant = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(withConstant.optimal) << withConstant.report;
  EXPECT_DOUBLE_EQ(withConstant.objective, 11.5) << withConstant.report;
}

// A free integer is integer only through the markers (its bounds lines are
// MI and PL), and a variable without coefficients still needs a COLUMNS line.
TEST_F(MpsWriterTest, FreeIntegerBinaryAndUnusedVariableAreReadByBothSolvers) {
  auto z = addVar(model, "z", kInteger);
  auto b = addVar(model, "b", kBinary, 0, 1);
  addVar(model, "w");
  subto(model, "c", kUpperOnly, linearTerm({{2, z}}), 0, 3);
  model.addObjective("o", linearTerm({{-1, b}, {-1, z}}));
  const std::string text = write();
  EXPECT_NE(text.find("    w         OBJROW    0\n"), std::string::npos) << text;

  for (Peer peer : {Peer::Cbc, Peer::Glpsol}) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.values.at("z"), 1) << "a continuous z would give 1.5";
    EXPECT_DOUBLE_EQ(answer.objective, -2);
  }
  EXPECT_NE(solveWith(Peer::Glpsol, path).report.find("Columns:    3 (2 integer, 1 binary)"),
            std::string::npos);
}

// Model names that one MPS name would merge get distinct names, and a
// solution read under those names reaches every variable.
TEST_F(MpsWriterTest, CollidingNamesStayDistinct) {
  const std::vector<std::string> names = {"c", "c_", "ab", "a__b", "x@@[a b]", "x@@[a_b]"};
  auto objective = std::make_shared<Term>();
  for (size_t i = 0; i < names.size(); ++i) {
    auto v = addVar(model, names[i], kContinuous, 0);
    // Rows of the same names: "v >= i + 1".
    subto(model, names[i], kLowerOnly, linearTerm({{1, v}}), static_cast<double>(i + 1));
    objective->addProduct(v, 1.0);
  }
  model.addObjective("o", objective);
  write();

  const auto columns = mpsColumnNames(model);
  std::set<std::string> distinct;
  for (const auto& [name, var] : columns) distinct.insert(name);
  EXPECT_EQ(distinct.size(), names.size());
  const auto rows = mpsRowNames(model);
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), names.size());

  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    for (const auto& [name, var] : columns) {
      const size_t i = std::find(names.begin(), names.end(), var->name()) - names.begin();
      EXPECT_DOUBLE_EQ(answer.values.at(name), static_cast<double>(i + 1)) << var->name();
    }
  }
}

TEST_F(MpsWriterTest, CollisionRuleTable) {
  struct Case {
    std::vector<std::string> names;     // variables, in the order they are declared
    std::vector<std::string> expected;  // their MPS names, in name order
  };
  const Case cases[] = {
      {{"c", "c_"}, {"c", "c@@1"}},
      {{"c_", "c"}, {"c", "c@@0"}},
      {{"ab", "a__b"}, {"ab", "ab@@0"}},  // "a__b" comes first in name order
      {{"x@@[a b]", "x@@[a_b]"}, {"x@@[a_b]", "x@@[a_b]@@1"}},
      // The suffixed name is taken too: the suffix is appended again.
      {{"c", "c_", "c@@1"}, {"c", "c@@1", "c@@1@@1"}},
  };
  for (const Case& c : cases) {
    FlatModel m("m");
    for (const auto& name : c.names) addVar(m, name);
    std::vector<std::string> got;
    for (const auto& [name, var] : mpsColumnNames(m)) got.push_back(name);
    EXPECT_EQ(got, c.expected) << c.names.front();
  }

  // "OBJROW" belongs to the objective, and the row that states an empty
  // integer column has a name of its own too.
  FlatModel m("m");
  auto x = addVar(m, "x");
  subto(m, "OBJROW", kLowerOnly, linearTerm({{1, x}}), 0);
  subto(m, "_QARN_empty_integer_range", kLowerOnly, linearTerm({{1, x}}), 0);
  EXPECT_EQ(mpsRowNames(m),
            (std::vector<std::string>{"OBJROW@@0", "_QARN_empty_integer_range@@1"}));
}

TEST_F(MpsWriterTest, DroppedPartsWarnAtVerbosityZeroAndBothSolversStillReadTheFile) {
  qarn_test::VerbosityGuard quiet(0);
  buildExpRowModel(model);
  // A quadratic part in the objective: minimize o: x + y + x^2.
  auto x = model.variables().at("x");
  auto y = model.variables().at("y");
  auto objective = linearTerm({{1, x}, {1, y}});
  objective->addProduct({x, x}, 1.0);
  model.addObjective("o", objective);

  const std::string warnings = qarn_test::captureStderr([&] { write(); });
  EXPECT_EQ(warnings,
            "--- Warning 600: File format can only handle linear objectives\n"
            "                 Objective o with degree 2 ignored\n"
            "--- Warning 600: File format can only handle linear constraints\n"
            "                 Constraint c with degree 1 ignored\n");
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    // The row keeps x + y >= 2 of x + y + exp(x) >= 2: the defined column
    // of exp(x) is left out with its coefficient, never made a free column.
    EXPECT_DOUBLE_EQ(answer.objective, 2) << answer.report;
  }
}

// A row made again after newer rows keeps its index, so its entries head
// their columns out of index order: the file lists each column's rows by
// index all the same, as for the model made in one go.
TEST_F(MpsWriterTest, RowRefilledAfterNewerRowsKeepsTheColumnOrder) {
  auto build = [](FlatModel& m, bool refill) {
    auto x = addVar(m, "x", kContinuous, 0);
    auto y = addVar(m, "y", kContinuous, 0);
    subto(m, "a", kLowerOnly, linearTerm({{refill ? 5.0 : 1.0, x}, {1, y}}), 1);
    subto(m, "b", kLowerOnly, linearTerm({{2, x}, {3, y}}), 2);
    subto(m, "c", kUpperOnly, linearTerm({{4, y}, {6, x}}), 0, 9);
    if (refill) subto(m, "a", kLowerOnly, linearTerm({{1, x}, {1, y}}), 1);
    m.addObjective("o", linearTerm({{1, x}, {1, y}}));
  };
  FlatModel refilled("m");
  build(refilled, true);
  build(model, false);
  const std::string expected = write("once.mps");
  EXPECT_NE(expected.find("    x         b         2\n    x         a         1\n"), std::string::npos)
      << expected;
  EXPECT_EQ(writeModel(refilled, kWriteMps, dir + "refilled.mps"), expected);
}

// A row that holds another store's variable: the column lists cannot be
// trusted to belong to this store, and the write refuses the numbering.
TEST_F(MpsWriterTest, ForeignVariableInARowIsRefused) {
  FlatModel other("other");
  auto outside = addVar(other, "outside");
  auto x = addVar(model, "x");
  subto(model, "c", kLowerOnly, linearTerm({{1, x}, {1, outside}}), 1);
  other.renumber();
  auto extra = addVar(other, "extra");
  extra->setIndex(7);
  subto(model, "d", kLowerOnly, linearTerm({{1, extra}}), 1);
  qarn_test::expectError([&] { write(); }, ErrorKind::LogicError,
                         "record index 7 outside the numbering 0..0 of the model");
}

TEST_F(MpsWriterTest, RefusalsAndWriteFailures) {
  auto x = addVar(model, "x");
  model.addObjective("o1", linearTerm({{1, x}}));
  path = dir + "m.mps";
  const std::string earlier = writeModel(model, kWriteMps, path);
  FlatModel unnamed("m");
  addVar(unnamed, "_");
  qarn_test::expectError([&] { writeModel(unnamed, kWriteMps, path); }, ErrorKind::IOWriteError,
                         "mps writer error when generate name, related name: _");
  EXPECT_EQ(readFile(path), earlier) << "a refused model leaves the earlier file";

  FlatModel full("m");
  addVar(full, "x");
  AtomicFile devFull("/dev/full");
  qarn_test::expectError([&] { full.write(devFull, kWriteMps, ""); }, ErrorKind::IOWriteError,
                         "File write error: /dev/full: No space left on device");
}

}  // namespace
