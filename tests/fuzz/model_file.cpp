// Fuzz target: the same text as a model file, read into statement sources
// (cut at include lines) and then run. The file lives in the scratch
// directory the harness runs each input in.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

namespace {

constexpr const char* kModelFile = "model.qrn";

void writeModelFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(kModelFile, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qarn_fuzz::runInput([&] {
    writeModelFile(data, size);
    core::ModelInstance model;
    model.loadSource(kModelFile);
    model.eval("");
  });
  return 0;
}
