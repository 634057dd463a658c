// Keys that are different keys but display alike (near numbers, a number and
// the text of its digits, texts that differ in a backslash) declare one
// variable each: written as LP and MPS, each reader sees two columns, and
// solved through NL and through MPS each value comes back to its variable.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"

using namespace core;
using namespace mpslp_test;

namespace {

struct Case {
  const char* a;  // the keys as model text
  const char* b;
  const char* nameA;  // the names of x[a] and x[b]
  const char* nameB;
};

// x[a] >= 1 and x[b] >= 2 as rows with y: the optimum 3 has x[a] = 1,
// x[b] = 2 and y = 0. One column for both would give 4.
std::string modelText(const Case& c) {
  const std::string a = c.a;
  const std::string b = c.b;
  return "set K := {" + a + ", " + b + "}; param v[K] := " + a + ": 1, " + b +
         ": 2; var x[K] >= 0; var y >= 0; subto c{k in K}: x[k] + y >= v[k];"
         "minimize o: sum{k in K} x[k] + 3*y;";
}

class NearKeyNamesTest : public ::testing::Test {
 protected:
  void build(const Case& c) {
    instance = std::make_unique<ModelInstance>(dir + "m");
    instance->setOption("solver_path", QARN_STANDIN_DIR);
    instance->setOption("solver", "palvion");
    instance->setOption("solver_output", "0");
    qarn_test::captureStdout([&] { instance->eval(modelText(c)); });
  }
  void solve() {
    for (const auto& [name, var] : instance->model().variables()) var->setValue(-1);
    qarn_test::captureStdout([&] { instance->solve(); });
  }
  double value(const char* name) { return instance->model().variables().at(name)->value(); }

  qarn_test::ScratchDir scratch{"nearkeys"};
  std::string dir = withSlash(scratch);
  std::unique_ptr<ModelInstance> instance;
};

TEST_F(NearKeyNamesTest, EachKeyHasAVariableOfItsOwnInEveryFileAndSolution) {
  const Case cases[] = {
      {"1", "1.0000001", "x@@[1]", "x@@[1.0000001]"},
      {"0.3", "0.30000000000000004", "x@@[0.3]", "x@@[0.30000000000000004]"},
      {"1e-20", "1.0000001e-20", "x@@[1e-20]", "x@@[1.0000001e-20]"},
      {"1234567.5", "1234567.25", "x@@[1234567.5]", "x@@[1234567.25]"},
      {"1e15", "1000000000000000.1", "x@@[1000000000000000]", "x@@[1000000000000000.1]"},
      {"1", "\"1\"", "x@@[1]", "x@@[\"1\"]"},
      {"\"aq\"", "\"a\\q\"", "x@@[aq]", "x@@[a\\q]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(modelText(c));
    build(c);
    std::set<std::string> names;
    for (const auto& [name, var] : instance->model().variables()) names.insert(name);
    ASSERT_EQ(names, (std::set<std::string>{c.nameA, c.nameB, "y"}));

    solve();  // through NL
    EXPECT_EQ(instance->writeFormat(), kWriteNl);
    EXPECT_EQ(value(c.nameA), 1);
    EXPECT_EQ(value(c.nameB), 2);

    for (const char* format : {"lp", "mps"}) {
      SCOPED_TRACE(format);
      qarn_test::captureStdout([&] { instance->write("", format); });
      const std::string path = dir + "m." + format;
      const auto columns = namesInFile(instance->model(), format);
      ASSERT_NE(columns.at(c.nameA), columns.at(c.nameB));
      for (Peer peer : readersOf(path)) {
        SCOPED_TRACE(peerName(peer));
        const PeerAnswer answer = solveWith(peer, path);
        ASSERT_TRUE(answer.optimal) << answer.report;
        EXPECT_DOUBLE_EQ(answer.objective, 3) << answer.report;
        EXPECT_EQ(answer.values.size(), 3u) << answer.report;
        EXPECT_DOUBLE_EQ(answer.values.at(columns.at(c.nameA)), 1) << answer.report;
        EXPECT_DOUBLE_EQ(answer.values.at(columns.at(c.nameB)), 2) << answer.report;
      }
    }
    solve();  // through the MPS file and the text solution, read by name
    EXPECT_EQ(instance->writeFormat(), kWriteMps);
    EXPECT_EQ(value(c.nameA), 1);
    EXPECT_EQ(value(c.nameB), 2);
  }
}

// The finite-value-set declaration names its variables, selectors and rows
// from the same keys: near keys no longer find their rows' name taken.
TEST_F(NearKeyNamesTest, FiniteValueSetsOverNearKeys) {
  instance = std::make_unique<ModelInstance>(dir + "m");
  qarn_test::captureStdout([&] { instance->eval("set K := {1, 1.0000001}; var w[K] in {2, 4};"); });
  const FlatModel& model = instance->model();
  for (const char* name : {"w@@1", "w@@1.0000001", "QARN_aux_var_mulval_w@@[1, 0]",
                           "QARN_aux_var_mulval_w@@[1.0000001, 1]"})
    EXPECT_TRUE(model.variables().contains(name)) << name;
  for (const char* name : {"QARN_aux_con_mulval_w@@1_2", "QARN_aux_con_mulval_w@@1.0000001_2"})
    EXPECT_TRUE(model.hasConstraint(name)) << name;
}

}  // namespace
