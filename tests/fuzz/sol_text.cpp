// Fuzz target: the default solver's text solution file, read into a fixed model
// written as MPS: the header, the VARIABLES and CONSTRAINTS sections and
// the suffix part, variables found by their MPS names.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "SolutionModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  qarn_fuzz::writtenModel("mps");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::ModelInstance& model = qarn_fuzz::writtenModel("mps");
  qarn_fuzz::runInput([&] { qarn_fuzz::readSolutionText(model, qarn_fuzz::textOf(data, size)); });
  return 0;
}
