// What the interactive loop shows for a statement that fails outside the
// system's own errors: never the bare text of a standard exception.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "cli/CommandLineState.h"
#include "cli/CommandLoop.h"

namespace core {
namespace {

TEST(RunStatementTest, RunningOutOfMemoryShowsAsMemoryError) {
  CommandLineState state;
  state.instance = std::make_unique<ModelInstance>();
  CommandLoop loop(state);
  bool ended = true;
  const std::string shown = qarn_test::captureStderr([&] {
    ended = loop.runStatement([]() -> LoopCommands::Outcome { throw std::bad_alloc(); });
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(shown, "MemoryError: out of memory\n");
}

// A reset that runs out of memory making the new model leaves the loop
// without one; the next statement makes it, with the loop's settings.
TEST(RunStatementTest, AStatementAfterAFailedResetGetsAModel) {
  CommandLineState state;
  state.selectedSolver = "cbc";
  const qarn_test::ScratchDir scratch{"qarn_cli_failed_reset"};
  const std::string script = (scratch / "script.run").string();
  std::ofstream(script) << "param a = 2;\nprint a;\n";
  state.scriptMode = true;
  state.script.addFile(script);
  CommandLoop loop(state);
  const std::string shown = qarn_test::captureStdout([&] { loop.run(); });
  EXPECT_EQ(shown, "2\n");
  ASSERT_TRUE(state.instance);
  EXPECT_EQ(state.instance->getOption("solver"), "cbc");
}

}  // namespace
}  // namespace core
