// The name-map, start-value and priority files.
#include <gtest/gtest.h>

#include <string>

#include "MpsLpModels.h"
#include "MpsLpPeers.h"
#include "writers/SideFiles.h"

using namespace core;
using namespace mpslp_test;

namespace {

// Variables: z fixed at 2, x@@[1, 2] in a row with start value 1.5, y only in
// the objective, an auxiliary; rows c and d.
void buildSmallModel(FlatModel& model) {
  auto z = addVar(model, "z", kInteger, 2, 2);
  // The name already contains "@@", the mark that solver names put before their index, as well as
  // brackets, a comma and a blank.
  auto x = model.addVariable("x@@[1, 2]", kContinuous, Bound::finite(0), Bound::finite(9), 0, 1.5);
  auto y = addVar(model, "y", kContinuous, 0);
  auto aux = addVar(model, "@@aux_0", kAuxiliary);
  // The definition refers to x, but no row or objective uses the auxiliary.
  aux->setDefinition(linearTerm({{1, x}}));
  subto(model, "c", kLowerOnly, linearTerm({{1, x}, {1, z}}), 1);
  subto(model, "d", kUpperOnly, linearTerm({{1, x}}), 0, 8);
  model.addObjective("o", linearTerm({{1, y}}));
}

TEST(LpSideFilesTest, ThreeFilesOfASmallModelMatchTheirGoldenFiles) {
  FlatModel model("a_long_model_name");
  buildSmallModel(model);
  // Whole files are compared, so a change in spacing or number format also requires a new golden
  // file.
  expectGolden("lp-side-files", "names.map",
               writtenText([&](AtomicFile& f) { writeNameMapDefault(model, f, kWriteLp); }));
  expectGolden("lp-side-files", "start.txt",
               writtenText([&](AtomicFile& f) { writeStartValuesDefault(model, f, kWriteLp); }));
  expectGolden("lp-side-files", "priority.txt",
               writtenText([&](AtomicFile& f) { writePrioritiesDefault(model, f, kWriteLp); }));
}

TEST(LpSideFilesTest, ModelWithoutVariables) {
  FlatModel model("m");
  // The row has an empty term, so the model has a constraint but no column.
  subto(model, "c", kLowerOnly, linearTerm({}), 0);
  // The note becomes a leading "*" line; NAME and ENDATA are written even with nothing between
  // them.
  EXPECT_EQ(writtenText([&](AtomicFile& f) { writeStartValues(model, f, kWriteLp, "note"); }),
            "* note\nNAME               m\nENDATA\n");
  EXPECT_EQ(writtenText([&](AtomicFile& f) { writePriorities(model, f, kWriteLp, ""); }),
            "NAME               m\nENDATA\n");
  // Rows are mapped too, so c still gets a line, which begins with the given "p".
  EXPECT_EQ(writtenText([&](AtomicFile& f) { writeNameMap(model, f, kWriteLp, "p"); }),
            "p\tc       0\tc@@0            \t\"c\"\t0.0000000000000000e+00\n");
}

TEST(LpSideFilesTest, NameWidthFollowsTheWriteCode) {
  FlatModel model("m");
  // The 18-character name is too long for the narrow width: "a_rat" and "@@0" fill the 8
  // characters, the index being kept whole.
  auto x = addVar(model, "a_rather_long_name", kContinuous, 0);
  subto(model, "c", kLowerOnly, linearTerm({{1, x}}), 1);
  // Code 2 has width 9: names cut to 8 characters, padded to 8.
  EXPECT_EQ(writtenText([&](AtomicFile& f) { writeStartValues(model, f, kWriteMps, ""); }),
            "NAME               m\n    a_rat@@0  0.0000000000e+00\nENDATA\n");
  // The width set on the model replaces the one from the write code. With its index the name has
  // 21 characters and now fits uncut.
  model.setNameWidth(30);
  EXPECT_EQ(writtenText([&](AtomicFile& f) { writeStartValues(model, f, kWriteMps, ""); }),
            "NAME               m\n    a_rather_long_name@@0           0.0000000000e+00\nENDATA\n");
}

}  // namespace
