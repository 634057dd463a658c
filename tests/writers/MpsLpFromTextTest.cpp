// The MPS and LP writers on models stated in model text: the model.qrn of a
// golden folder runs in a model instance, is written through its `write`,
// compared with the folder's from-text file and solved by cbc and glpsol.
// Rows made from model text carry their statement's row number (c_1), so
// these files have golden files of their own beside the store-built ones.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"

using namespace core;
using namespace mpslp_test;

namespace {

std::string goldenPath(const std::string& folder, const std::string& file) {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../golden/" + folder + "/" + file;
}

class MpsLpFromTextTest : public ::testing::Test {
 protected:
  // Runs the folder's model.qrn in the instance (model name m) and writes
  // it in `format` ("mps" or "lp"); answers the written text.
  std::string writeFromText(const std::string& folder, const std::string& format) {
    instance = std::make_unique<ModelInstance>(dir + "m");
    instance->loadSource(goldenPath(folder, "model.qrn"));
    qarn_test::captureStdout([&] {
      instance->eval("");
      instance->write("", format);
    });
    path = dir + "m." + format;
    return readFile(path);
  }

  qarn_test::ScratchDir scratch{"mpslp"};
  std::string dir = withSlash(scratch);
  std::unique_ptr<ModelInstance> instance;
  std::string path;
};

// var x integer >= 0 <= 5; var y binary; subto c: x + y >= 1;
// subto r: 1 <= x + y <= 4; minimize o: 3 + 2*x + y;
TEST_F(MpsLpFromTextTest, MixedIntegerModelAsMps) {
  expectGolden("mps-mixed-integer", "from-text.mps", writeFromText("mps-mixed-integer", "mps"));
  expectMixedIntegerMpsOptimum(path);
}

// var x >= 0 <= 10; var y; minimize o: 2*x + y - 3; subto c1: x + y >= 1;
TEST_F(MpsLpFromTextTest, ObjectiveConstantAsLp) {
  expectGolden("lp-objective-constant", "from-text.lp",
               writeFromText("lp-objective-constant", "lp"));
  expectObjectiveConstantLpAnswers(path);
}

// Each model's file against its golden text, then solved by every reader
// that takes it, with every listed variable found under its name in the file.
TEST_F(MpsLpFromTextTest, FilesMatchTheirGoldenTextAndSolveToTheKnownOptimum) {
  struct Case {
    std::string folder;
    std::string format;
    double objective;
    std::map<std::string, double> values;  // by model name
  };
  const Case cases[] = {
      // Seven terms on a row, a range row, fixed, free and binary variables.
      {"lp-rows-and-bounds", "lp", 24, {{"v", 3}, {"w", 3}}},
      {"lp-sos", "lp", 28, {{"v6", 0}, {"v7", 4}}},
      {"mps-sos", "mps", 12, {{"x", 0}, {"y", 0}, {"z", 4}}},
      // A continuous z would give -1.5.
      {"mps-free-integer", "mps", -2, {{"b", 1}, {"z", 1}}},
      {"mps-colliding-names",
       "mps",
       21,
       {{"c", 1}, {"c_", 2}, {"ab", 3}, {"a__b", 4}, {"x@@[a b]", 5}, {"x@@[a_b]", 6}}},
      // Integer bounds rounded inward: a reader that took b up to 1 (it is
      // <= 0.5) would find -6.5; one that refuses k <= 1.5 finds nothing.
      {"integer-bounds", "lp", -5.5, {{"k", 1}, {"j", 3}, {"b", 0}, {"x", 1.5}}},
      {"integer-bounds", "mps", -5.5, {{"k", 1}, {"j", 3}, {"b", 0}, {"x", 1.5}}},
      {"no-rows", "lp", -1, {{"k", 1}}},
      {"no-rows", "mps", -1, {{"k", 1}}},
      {"lp-indexed-names",
       "lp",
       27,
       {{"x@@[1, a b]", 2},
        {"x@@[2, a_b]", 3},
        {"x@@[3, p, q]", 4},
        {"x@@[4, [r]]", 5},
        {"x@@[5, (c)]", 6},
        {"x@@[6, d/e|f]", 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " as " + c.format);
    const std::string text = writeFromText(c.folder, c.format);
    expectGolden(c.folder, "from-text." + c.format, text);
    const auto names = namesInFile(instance->model(), c.format);
    for (Peer peer : readersOf(path)) {
      const PeerAnswer answer = solveWith(peer, path);
      ASSERT_TRUE(answer.optimal) << answer.report;
      EXPECT_DOUBLE_EQ(answer.objective, c.objective) << answer.report;
      for (const auto& [name, value] : c.values) {
        const std::string& column = names.at(name);
        ASSERT_TRUE(answer.values.count(column)) << column << "\n" << answer.report;
        EXPECT_DOUBLE_EQ(answer.values.at(column), value) << name << " as " << column;
      }
    }
  }
}

// An objective constant in each reader, as the README states it: every
// reader that takes the file finds the optimal point (x + y at its bound),
// but glpsol refuses the LP files and reverses the constant's sign in MPS
// files, and cbc drops it from the LP file of a minimised model. glpsol
// also refuses the OBJSENSE section of a maximised model's MPS file.
TEST_F(MpsLpFromTextTest, ObjectiveConstantInEachReader) {
  const std::string minimised =
      "var x >= 0 <= 10; var y >= 0; minimize o: x + y + 2; subto c: x + y >= 1;";  // 3
  const std::string maximised =
      "var x >= 0 <= 10; var y >= 0 <= 5; maximize o: x + y + 2; subto c: x + y <= 4;";  // 6
  struct Case {
    const std::string& model;
    const char* format;
    Peer peer;
    bool read;
    double reported;  // the objective value the reader reports
  };
  const Case cases[] = {
      {minimised, "lp", Peer::Cbc, true, 1},  {minimised, "lp", Peer::Glpsol, false, 0},
      {minimised, "mps", Peer::Cbc, true, 3}, {minimised, "mps", Peer::Glpsol, true, -1},
      {maximised, "lp", Peer::Cbc, true, 6},  {maximised, "lp", Peer::Glpsol, false, 0},
      {maximised, "mps", Peer::Cbc, true, 6}, {maximised, "mps", Peer::Glpsol, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " as " + c.format + (c.peer == Peer::Cbc ? " in cbc" : " in glpsol"));
    instance = std::make_unique<ModelInstance>(dir + "m");
    instance->eval(c.model);
    instance->write("", c.format);
    const PeerAnswer answer = solveWith(c.peer, dir + "m." + c.format);
    EXPECT_EQ(answer.optimal, c.read) << answer.report;
    if (!c.read) {
      EXPECT_NE(answer.report.find("file processing error"), std::string::npos) << answer.report;
      continue;
    }
    EXPECT_DOUBLE_EQ(answer.objective, c.reported) << answer.report;
    double sum = 0;
    for (const auto& [column, value] : answer.values) sum += value;
    EXPECT_DOUBLE_EQ(sum, &c.model == &minimised ? 1 : 4) << answer.report;
  }
}

// The quadratic part of an LP objective is "[ ... ] / 2" with doubled
// coefficients, each term "c x ^ 2" or "c x * y": HiGHS finds the optimum
// x = 8/7, y = 12/7 of the model and of its negation, halved and maximised.
TEST_F(MpsLpFromTextTest, QuadraticObjectiveAsLp) {
  const std::string bounds = "var x >= 0 <= 10; var y >= 0 <= 10; subto r1: x + y <= 15;";
  struct Case {
    std::string objective;
    std::string bracket;
    double optimum;
  };
  const Case cases[] = {
      {"minimize o: x*x + 2*y*y + x*y - 4*x - 8*y;",
       " + [ +2 x@@0 * y@@1 +4 y@@1 ^ 2 +2 x@@0 ^ 2 ] / 2\n", -448.0 / 49},
      {"maximize o: -0.5*x*x - y*y - 0.5*x*y + 2*x + 4*y;",
       " + [ - x@@0 * y@@1 -2 y@@1 ^ 2 - x@@0 ^ 2 ] / 2\n", 224.0 / 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objective);
    instance = std::make_unique<ModelInstance>(dir + "m");
    instance->eval(bounds + c.objective);
    instance->write("", "lp");
    path = dir + "m.lp";
    EXPECT_NE(readFile(path).find(c.bracket), std::string::npos) << readFile(path);
    if (highsProgram().empty()) {
      std::cout << "QARN_PEER_HIGHS is not set: HiGHS does not read " << path << '\n';
      continue;
    }
    const PeerAnswer answer = solveWith(Peer::Highs, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_NEAR(answer.objective, c.optimum, 1e-6) << answer.report;
    EXPECT_NEAR(answer.values.at("x@@0"), 8.0 / 7, 1e-6) << answer.report;
    EXPECT_NEAR(answer.values.at("y@@1"), 12.0 / 7, 1e-6) << answer.report;
  }
}

// Index elements holding a tab, a vertical tab or a form feed: MPS names
// take '_' for each as for a blank, and every reader finds the optimum -12
// (each x at 3) in both files.
TEST_F(MpsLpFromTextTest, WhiteSpaceInIndexElements) {
  instance = std::make_unique<ModelInstance>(dir + "m");
  instance->eval(
      "set S := {\"tab\tx\", \"tab y\", \"ff\fz\", \"vt\vw\"};"
      "var x{S} >= 0 <= 5; var z >= 0 <= 1;"
      "subto c{s in S}: x[s] + z <= 3; minimize o: -sum{s in S} x[s] - z;");
  for (const char* format : {"mps", "lp"}) {
    SCOPED_TRACE(format);
    instance->write("", format);
    path = dir + "m." + format;
    const std::string text = readFile(path);
    EXPECT_EQ(text.find_first_of("\t\v\f\r"), std::string::npos) << text;
    for (Peer peer : everyReaderOf(path)) {
      SCOPED_TRACE(peerName(peer));
      const PeerAnswer answer = solveWith(peer, path);
      ASSERT_TRUE(answer.optimal) << answer.report;
      EXPECT_DOUBLE_EQ(answer.objective, -12) << answer.report;
      EXPECT_EQ(answer.values.size(), 5u) << answer.report;
      double sum = 0;
      for (const auto& [column, value] : answer.values) sum += value;
      EXPECT_DOUBLE_EQ(sum, 12) << answer.report;
    }
  }
}

TEST_F(MpsLpFromTextTest, FreeIntegerAndBinaryCountAsIntegers) {
  writeFromText("mps-free-integer", "mps");
  const PeerAnswer glpk = solveWith(Peer::Glpsol, path);
  EXPECT_NE(glpk.report.find("Columns:    3 (2 integer, 1 binary)"), std::string::npos)
      << glpk.report;
}

}  // namespace
