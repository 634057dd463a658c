// Fuzz target: the same text as a model file, read into statement sources
// (cut at include lines) and then run. The file lives in the scratch
// directory the harness runs each input in.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

namespace {

constexpr const char* kModelFile = "model.qrn";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A `solve` statement may ask for a solver run: it is refused.
  qarn_fuzz::setUp(qarn_fuzz::Spawning::Refused);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qarn_fuzz::runInput([&] {
    qarn_fuzz::writeFile(kModelFile, qarn_fuzz::textOf(data, size));
    core::ModelInstance model;
    model.loadSource(kModelFile);
    model.eval("");
  });
  return 0;
}
