// The NL variable map file: one "name column" line per NL column.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "NlTestSupport.h"
#include "TestSupport.h"
#include "WorkingDirectory.h"
#include "algebra/FlatModel.h"
#include "writers/NlWriter.h"

using namespace core;

namespace {

// Runs the test inside a scratch directory, the map file's home.
class NlVarMapTest : public ::testing::Test {
 protected:
  std::string mapText() const { return qarn_test::readText(dir_ / kNlVarMapFile); }

  qarn_test::ScratchDir dir_;
  qarn_test::WorkingDirectoryGuard inside_{dir_.path()};
};

TEST_F(NlVarMapTest, ListsColumnsInOrderWithoutAuxiliaries) {
  FlatModel m("map");
  // y sorts after x by name but comes first as the integer column is last.
  VarPtr y = m.addVariable("y", kInteger, Bound::finite(0), Bound::finite(5), 0, 0);
  VarPtr x = m.addVariable("x", kContinuous, Bound::finite(0), Bound::plusInfinity(), 0, 0);
  VarPtr aux = m.addVariable("@@_a", kAuxiliary, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  aux->setDefinition(qarn_test::linearTerm({{2, x}}));

  EXPECT_EQ(writeNlVarMap(m), 0);
  EXPECT_EQ(mapText(), "x -1\ny -1\n");  // before any NL write: name order

  m.addConstraint(nullptr, "c", kUpperOnly, 0, qarn_test::linearTerm({{1, x}, {1, y}, {1, aux}}), 0, 4);
  qarn_test::nlText(m);
  EXPECT_EQ(writeNlVarMap(m), 0);
  EXPECT_EQ(mapText(), "x 0\ny 1\n");

  FlatModel empty("none");
  EXPECT_EQ(writeNlVarMap(empty), 0);
  EXPECT_EQ(mapText(), "");
}

TEST_F(NlVarMapTest, OpenFailureAndWriteFailure) {
  FlatModel m("map");
  m.addVariable("x", kContinuous, Bound::finite(0), Bound::plusInfinity(), 0, 0);

  std::filesystem::create_directory(dir_ / kNlVarMapFile);
  int32_t status = 0;
  EXPECT_EQ(qarn_test::captureStderr([&] { status = writeNlVarMap(m); }),
            "Failed to open the file: qarn_default_var_map.txt: Is a directory\n");
  EXPECT_EQ(status, 1);
  std::filesystem::remove(dir_ / kNlVarMapFile);

  std::filesystem::create_symlink("/dev/full", dir_ / kNlVarMapFile);
  qarn_test::expectError([&] { writeNlVarMap(m); }, ErrorKind::IOWriteError,
                         "File write error: qarn_default_var_map.txt: No space left on device");
}

}  // namespace
