// Keyed entry lists: "param p{I} := "k1": 1.5, "k2": 2.5, ...;" over a set of
// n strings declared by a set literal. Each size runs in a fresh process; the
// per-entry times show whether the key checks (hashed membership) stay linear.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ChildRun.h"
#include "instance/ModelInstance.h"
#include "values/Symbol.h"

namespace {

using qarn_bench::Stopwatch;

std::string setLiteral(int64_t n) {
  std::string text = "set I := {";
  for (int64_t i = 1; i <= n; ++i) text += (i > 1 ? ", \"k" : "\"k") + std::to_string(i) + "\"";
  return text + "};";
}

std::string entryList(int64_t n) {
  std::string text = "param p{I} := ";
  for (int64_t i = 1; i <= n; ++i) {
    text += (i > 1 ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i % 97) + ".5";
  }
  return text + ";";
}

int runSize(int64_t n) {
  return qarn_bench::caseStatus([&] {
    core::ModelInstance model;
    const std::string set = setLiteral(n);
    const std::string parameter = entryList(n);
    Stopwatch setClock;
    model.eval(set);
    const double setSeconds = setClock.seconds();
    Stopwatch parameterClock;
    model.eval(parameter);
    const double parameterSeconds = parameterClock.seconds();
    core::SymbolPtr p = model.symbols().find("p");
    if (!p || p->entryCount() != n) return 1;
    std::printf("keyed entries n = %8lld: set literal %6.3f s (%4.0f ns/member), param %6.3f s (%4.0f ns/entry)",
                static_cast<long long>(n), setSeconds, setSeconds / n * 1e9, parameterSeconds,
                parameterSeconds / n * 1e9);
    std::fflush(stdout);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "size") return runSize(std::atoll(argv[2]));
  for (const int64_t n : {10000, 100000, 1000000}) {
    const qarn_bench::ChildResult child =
        qarn_bench::runChild({qarn_bench::selfPath(), "size", std::to_string(n)}, false);
    qarn_bench::printProcessFigures(child);
  }
  return 0;
}
