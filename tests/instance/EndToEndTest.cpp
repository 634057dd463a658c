// Models solved end to end from their text: written as NL and solved by the
// palvionampl stand-in, or written as MPS and solved by the palvion
// stand-in (both pass the model to cbc or glpsol), then read back.
#include <map>

#include "InstanceFixture.h"

namespace core {
namespace {

namespace fs = std::filesystem;

std::string goldenModel(const std::string& folder) {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../golden/" + folder + "/model.qrn";
}

class EndToEndTest : public qarn_test::TempDirTest {
 protected:
  EndToEndTest() {
    model_.setOption("solver_path", QARN_STANDIN_DIR);
    model_.setOption("solver", "palvion");
    model_.setOption("solver_output", "0");
  }
  double value(const std::string& name) { return model_.model().variables().at(name)->value(); }

  ModelInstance model_{path("m")};
};

TEST_F(EndToEndTest, SolveDisplayAndSolveAgain) {
  const std::string output = qarn_test::captureOutput([&] {
    model_.eval(
        "var x >= 0; var y >= 0 <= 3; maximize z: x + 2*y; subject to c: x + y <= 4; solve;"
        "print x.val, y.val, c.dual, c.slack; display;");
  });
  // A printed list writes its items without a separator: 1, 3, 1 and 0.
  EXPECT_EQ(output, "1310\nPrimal Solution:\nx = 1.000000000e+00\ny = 3.000000000e+00\n");
  EXPECT_EQ(model_.writeFormat(), kWriteNl);

  model_.model().variables().at("x")->fixAt(0.5);
  qarn_test::captureOutput([&] { model_.solve(); });
  EXPECT_EQ(value("x"), 0.5);
  EXPECT_EQ(value("y"), 3);
}

// The LP optimum (x = 2, y = z = 4) breaks the set; its answer keeps only z.
TEST_F(EndToEndTest, Sos1SetHoldsThroughNl) {
  qarn_test::captureOutput([&] {
    model_.eval(
        "var x >= 0 <= 4; var y >= 0 <= 4; var z >= 0 <= 4;"
        "subto c: x + y + z <= 10; maximize o: x + 2*y + 3*z;"
        "sos s: : x + 2*y + 3*z; solve;");
  });
  int nonZero = 0;
  for (const char* name : {"x", "y", "z"}) nonZero += value(name) != 0;
  EXPECT_LE(nonZero, 1);
  EXPECT_EQ(value("z"), 4);
}

// Names one MPS name would merge (c and c_, ab and a__b, x["a b"] and
// x["a_b"], rows of ef and e__f) come back each to its own variable through
// the text solution, from a maximised model: cbc needs -max and glpsol a
// file without OBJSENSE.
TEST_F(EndToEndTest, CollidingNamesGetTheirOptimumThroughMps) {
  model_.loadSource(goldenModel("mps-colliding-names"));
  qarn_test::captureOutput([&] {
    model_.eval("");
    model_.write("", "mps");
  });
  const std::map<std::string, double> optimum = {{"c", 1},        {"c_", 2},       {"ab", 3},
                                                 {"a__b", 4},     {"x@@[a b]", 5}, {"x@@[a_b]", 6}};
  for (const char* backend : {"backend=cbc", "backend=glpsol"}) {
    for (const auto& [name, var] : model_.model().variables()) var->setValue(0);
    model_.addSolverOption(backend);  // palvion takes the last one
    qarn_test::captureOutput([&] { model_.solve(); });
    for (const auto& [name, expected] : optimum) EXPECT_EQ(value(name), expected) << name << " " << backend;
  }
  EXPECT_EQ(model_.writeFormat(), kWriteMps);
}

TEST_F(EndToEndTest, Sos1SetHoldsThroughMpsWithCbc) {
  model_.loadSource(goldenModel("mps-sos"));
  qarn_test::captureOutput([&] {
    model_.eval("");
    model_.write("", "mps");
    model_.solve();
  });
  EXPECT_EQ(value("x"), 0);
  EXPECT_EQ(value("y"), 0);
  EXPECT_EQ(value("z"), 4);
}

// Without an objective the solver writes objective number 0 in the NL
// solution; any feasible point comes back, by either route.
TEST_F(EndToEndTest, ModelsWithoutObjectiveGetAFeasiblePoint) {
  for (const char* format : {"nl", "mps"}) {
    ModelInstance model(path(std::string("feasible-") + format));
    model.setOption("solver_path", QARN_STANDIN_DIR);
    model.setOption("solver", "palvion");
    model.setOption("solver_output", "0");
    qarn_test::captureOutput([&] {
      model.eval("var x >= 0 <= 1; var y >= 0 <= 1; subto d: x + 2*y >= 2;");
      model.write("", format);
      model.solve();
    });
    const double x = model.model().variables().at("x")->value();
    const double y = model.model().variables().at("y")->value();
    EXPECT_GE(x + 2 * y, 2 - 1e-9) << format;
    EXPECT_EQ(model.model().solutionLoaded(), 1) << format;
  }
}

}  // namespace
}  // namespace core
