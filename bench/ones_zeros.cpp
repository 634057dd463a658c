// Ones and Zeros at scale: the time and the memory one element of the filled
// vector or matrix costs. Each case runs in its own process; the cost per
// element is the peak memory beyond an empty model's, divided by the elements.
#include <cstdio>
#include <exception>
#include <string>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"
#include "values/Symbol.h"

namespace {

struct Figures {
  bool sent = false;
  double seconds = 0;
  double peakMiB = 0;
  int64_t elements = 0;
  char error[512] = {};
};

Figures declare(const std::string& call) {
  return qarn_bench::figuresFromChild<Figures>([&] {
    Figures own;
    own.sent = true;
    try {
      core::ModelInstance model;
      qarn_bench::Stopwatch clock;
      if (!call.empty()) model.eval("param p := " + call + ";");
      own.seconds = clock.seconds();
      if (core::SymbolPtr p = model.symbols().find("p")) own.elements = p->entryCount();
    } catch (const std::exception& e) {
      std::snprintf(own.error, sizeof own.error, "%s", e.what());
    }
    own.peakMiB = qarn_bench::peakMemoryMiB();
    return own;
  });
}

}  // namespace

int main() {
  const Figures empty = declare("");
  for (const char* call : {"Ones(1000000)", "Zeros(1000, 1000)", "Ones(3000, 1000)"}) {
    const Figures figures = declare(call);
    if (!figures.sent) continue;
    if (figures.error[0]) {
      std::printf("%-20s failed: %s\n", call, figures.error);
      continue;
    }
    const double bytesPerElement =
        (figures.peakMiB - empty.peakMiB) * 1048576.0 / static_cast<double>(figures.elements);
    std::printf("%-20s %7.3f s  %5.0f ns/element  peak %7.1f MiB  %5.0f bytes/element\n", call,
                figures.seconds, figures.seconds / static_cast<double>(figures.elements) * 1e9,
                figures.peakMiB, bytesPerElement);
  }
  return 0;
}
