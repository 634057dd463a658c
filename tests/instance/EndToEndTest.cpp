// A model solved end to end from its text: written as NL, solved by the
// palvionampl stand-in (which passes it to cbc) and read back. Skips while
// a part it needs is not built yet.
#include "InstanceFixture.h"

namespace core {
namespace {

namespace fs = std::filesystem;

class EndToEndTest : public qarn_test::TempDirTest {};

TEST_F(EndToEndTest, SolveDisplayAndSolveAgain) {
  const std::string standin = std::string(QARN_STANDIN_DIR) + "/palvionampl";
  if (!fs::exists(standin)) GTEST_SKIP() << "palvionampl is not built yet";
  ModelInstance model(path("m"));
  model.setOption("solver_path", QARN_STANDIN_DIR);
  model.setOption("solver", "palvion");
  model.setOption("solver_output", "0");
  std::string output;
  try {
    output = qarn_test::captureOutput([&] {
      model.eval(
          "var x >= 0; var y >= 0 <= 3; maximize z: x + 2*y; subject to c: x + y <= 4; solve;"
          "print x.val; print y.val; print c.dual; print c.slack; display;");
    });
  } catch (const Exception& e) {
    if (e.kind() == static_cast<int32_t>(ErrorKind::NotImplementedError)) GTEST_SKIP() << e.what();
    throw;
  }
  EXPECT_EQ(output, "1\n3\n1\n0\nPrimal Solution:\nx = 1.000000000e+00\ny = 3.000000000e+00\n");

  model.model().variables().at("x")->fixAt(0.5);
  qarn_test::captureOutput([&] { model.solve(); });
  EXPECT_EQ(model.model().variables().at("x")->value(), 0.5);
  EXPECT_EQ(model.model().variables().at("y")->value(), 3);
}

}  // namespace
}  // namespace core
