// Fuzz target: model text evaluated by a fresh model instance, through the
// scanner, the parser, statement splitting and execution.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A `solve` statement may ask for a solver run: it is refused.
  qarn_fuzz::setUp(qarn_fuzz::Spawning::Refused);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = qarn_fuzz::textOf(data, size);
  qarn_fuzz::runInput([&] {
    core::ModelInstance model;
    model.eval(text);
  });
  return 0;
}
