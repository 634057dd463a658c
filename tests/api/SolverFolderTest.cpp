// Solving through qarn::QARN: the solver folders a host names through
// setOption (the folder named last is searched first, ahead of those named
// before, PATH's say), and one write of the model file per solve.
#include <filesystem>
#include <fstream>

#include "FileWrites.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "qarn/QARN.h"

namespace {

namespace fs = std::filesystem;

TEST(SolverFolderTest, TheFolderNamedLastIsSearchedFirst) {
  const qarn_test::ScratchDir scratch{"qarn_api_solver_folder"};
  // A program of the solver's name that fails, in the folder named first.
  fs::create_directories(scratch / "decoy");
  std::ofstream(scratch / "decoy" / "palvionampl") << "#!/bin/sh\nexit 3\n";
  fs::permissions(scratch / "decoy" / "palvionampl", fs::perms::owner_all);
  fs::create_directories(scratch / "named");
  fs::create_symlink(std::string(QARN_STANDIN_DIR) + "/palvionampl",
                     scratch / "named" / "palvionampl");

  qarn::QARN model((scratch / "m").string());
  model.eval("var x >= 0 <= 10; maximize o: x;");
  model.setOption(qarn::SOLVER, "palvion");
  model.setOption(qarn::SOLVER_OUTPUT, 0);
  model.setOption(qarn::SOLVER_PATH, (scratch / "decoy").string());
  model.setOption(qarn::SOLVER_PATH, (scratch / "named").string());
  model.solve();
  EXPECT_EQ(model.getVariable("x").value(), 10);
}

// Each solve writes the model file once, with the changes made since.
TEST(SolverFolderTest, EachSolveWritesTheModelOnce) {
  const qarn_test::ScratchDir scratch{"qarn_api_solve_writes"};
  qarn::QARN model((scratch / "m").string());
  model.eval("var x >= 0 <= 10; maximize o: x;");
  model.setOption(qarn::SOLVER, "palvion");
  model.setOption(qarn::SOLVER_OUTPUT, 0);
  model.setOption(qarn::SOLVER_PATH, QARN_STANDIN_DIR);
  qarn_test::FileWrites writes(scratch);
  model.solve();
  EXPECT_EQ(writes.count("m.nl"), 1);
  model.getVariable("x").fix(4);
  model.solve();
  EXPECT_EQ(writes.count("m.nl"), 2);
  EXPECT_EQ(model.getVariable("x").value(), 4);
}

}  // namespace
