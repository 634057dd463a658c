// Fuzz target: the read_csv function of the language, its options and the
// declarations it fills. The input is
//   line 1   the arguments after the file name (sep=';', header=0, ...), as
//            model text
//   the rest the file, data.csv
// and the call is declared three ways: an index set with two parameters,
// two parameters without a set, and one parameter holding the whole table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

namespace {

void declare(const std::string& statement) {
  qarn_fuzz::tolerateCoreErrors([&] {
    core::ModelInstance model;
    model.eval(statement);
    model.display("");
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = qarn_fuzz::splitHead(qarn_fuzz::textOf(data, size), 1);
  // The arguments stay inside the one call.
  if (!parts || (*parts)[0].find(';') != std::string::npos) return 0;
  const std::string& arguments = (*parts)[0];
  const std::string call = "read_csv(\"data.csv\"" + (arguments.empty() ? "" : ", " + arguments) + ");";
  qarn_fuzz::runInput([&] {
    qarn_fuzz::writeFile("data.csv", (*parts)[1]);
    declare("param : I : a b := " + call);
    declare("param : a b := " + call);
    declare("param m := " + call);
  });
  return 0;
}
