// Fuzz target: the stand-in solver's strict NL reader. A malformed file is
// refused with NlError; a file it accepts is then used as the stand-in uses
// it: every row and objective evaluated at two points, and a linear model
// turned into free MPS for cbc. Nothing may fail after the reader accepted.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzHarness.h"
#include "MpsExport.h"
#include "NlParser.h"

namespace {

// A row or objective's value as the stand-in's eval option computes it.
double valueAt(const palvion::NlExpr& body, const std::vector<palvion::NlEntry>& linear,
               const std::vector<double>& x) {
  double sum = body.evaluate(x);
  for (const palvion::NlEntry& entry : linear) sum += entry.value * x[static_cast<size_t>(entry.index)];
  return sum;
}

void useModel(const palvion::NlModel& model) {
  for (const double at : {0.0, 1.5}) {
    const std::vector<double> x(static_cast<size_t>(model.vars), at);
    for (int32_t i = 0; i < model.cons; ++i)
      (void)valueAt(model.rowBodies[static_cast<size_t>(i)], model.jacobian[static_cast<size_t>(i)], x);
    for (int32_t i = 0; i < model.objs; ++i)
      (void)valueAt(model.objBodies[static_cast<size_t>(i)], model.gradients[static_cast<size_t>(i)], x);
  }
  for (int32_t column = 0; column < model.vars; ++column) (void)model.isDiscrete(column);
  if (model.isLinear()) {
    (void)palvion::toFreeMps(model);
    (void)palvion::needsBranching(model);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qarn_fuzz::runInput([&] {
    palvion::NlModel model;
    try {
      model = palvion::parseNl(text);
    } catch (const palvion::NlError&) {
      return;
    }
    useModel(model);
  });
  return 0;
}
