/*
 * Builds one small optimisation model, writes it out on first use and keeps it for the life of the
 * process. Solution texts are then read against that same model. writtenModel comes first, because
 * readSolutionText overwrites the file that solutionFile() names, then loads and shows it.
 */
#include "SolutionModel.h"

#include <memory>

#include "FuzzHarness.h"

namespace qarn_fuzz {

namespace {

constexpr const char* kModelText =
    "var x{i in 1..3} >= 0 <= 10; var n integer >= 0 <= 5; var b binary; var y;\n"
    "subto c1: x[1] + x[2] + n <= 8;\n"
    "subto c2{i in 1..2}: x[i] - b >= -1;\n"
    "subto r: -2 <= y + x[3] <= 4;\n"
    "maximize z: sum{i in 1..3} x[i] + n + b;\n";
// The NL route takes a second objective; an MPS file has room for one.
constexpr const char* kSecondObjective = "minimize w: y;\n";

}  // namespace

core::ModelInstance& writtenModel(const std::string& formatWord) {
  static std::unique_ptr<core::ModelInstance> model;
  // Later calls end here, so formatWord, and with it the second objective, counts only on the
  // first call.
  if (model) return *model;
  model = std::make_unique<core::ModelInstance>(scratchDirectory() + "/m");
  runInput([&] {
    model->setOption("solver", "palvion");
    model->eval(kModelText);
    if (formatWord == "nl") model->eval(kSecondObjective);
    model->write("", formatWord);
  });
  // Checked after runInput, outside the callback, so a write that left no solution file name is
  // reported.
  if (model->solutionFile().empty()) finding("the fixed model could not be written");
  return *model;
}

void readSolutionText(core::ModelInstance& model, const std::string& contents) {
  writeFile(model.solutionFile(), contents);
  model.readSolution();
  model.displaySolution();
}

}  // namespace qarn_fuzz
