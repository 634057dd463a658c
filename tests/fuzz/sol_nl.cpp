// Fuzz target: the NL route's solution file (.sol), read into a fixed model
// written as NL: option lines, counts checked against the model, duals,
// primals, objno lines and suffix blocks.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "SolutionModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  qarn_fuzz::writtenModel("nl");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::ModelInstance& model = qarn_fuzz::writtenModel("nl");
  qarn_fuzz::runInput([&] { qarn_fuzz::readSolutionText(model, qarn_fuzz::textOf(data, size)); });
  return 0;
}
