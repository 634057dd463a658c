// Fuzz target: a data section, the literal rows of a parameter table. The
// input is
//   line 1   the names between "param :" and ":=" (an index set, a colon,
//            parameter names), as model text
//   the rest the rows, one a line
// The statement ends after the rows, so inputs holding ';' are passed over.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = qarn_fuzz::textOf(data, size);
  if (text.find(';') != std::string::npos) return 0;
  const auto parts = qarn_fuzz::splitHead(text, 1);
  if (!parts) return 0;
  qarn_fuzz::runInput([&] {
    core::ModelInstance model;
    model.eval("param : " + (*parts)[0] + " :=\n" + (*parts)[1] + "\n;");
  });
  return 0;
}
