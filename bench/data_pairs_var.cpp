// A set of n pairs declared from a data section ("param : E : w :=" with rows
// "i j w") and a variable over its members ("var x{(i, j) in E} >= 0;"). Each
// size is loaded from a model file in a fresh process; the child reports the
// time of the two statements, the parent its wall time and peak RSS.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "ChildRun.h"
#include "instance/ModelInstance.h"
#include "values/Symbol.h"

namespace {

using qarn_bench::Stopwatch;

void writeModel(const std::string& path, int64_t pairs) {
  std::ofstream out(path);
  out << "param : E : w :=\n";
  for (int64_t r = 0; r < pairs; ++r) out << r / 1000 + 1 << ' ' << r % 1000 + 1 << ' ' << r % 89 << ".25\n";
  out << ";\n";
}

int runModel(const char* path, int64_t pairs) {
  return qarn_bench::caseStatus([&] {
    core::ModelInstance model;
    model.loadSource(path);
    Stopwatch dataClock;
    model.eval("");
    const double dataSeconds = dataClock.seconds();
    Stopwatch varClock;
    model.eval("var x{(i, j) in E} >= 0;");
    const double varSeconds = varClock.seconds();
    if (static_cast<int64_t>(model.model().variables().size()) != pairs) return 1;
    std::printf("pairs n = %8lld: data section %6.3f s, var x{(i, j) in E} %6.3f s (%4.0f ns/var)",
                static_cast<long long>(pairs), dataSeconds, varSeconds, varSeconds / pairs * 1e9);
    std::fflush(stdout);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "load") return runModel(argv[2], std::atoll(argv[3]));
  char pattern[] = "/tmp/qarn_bench_XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) return 1;
  const std::string file = std::string(directory) + "/pairs.qrn";
  for (const int64_t pairs : {10000, 100000, 1000000}) {
    writeModel(file, pairs);
    const qarn_bench::ChildResult child =
        qarn_bench::runChild({qarn_bench::selfPath(), "load", file, std::to_string(pairs)}, false);
    qarn_bench::printProcessFigures(child);
  }
  std::remove(file.c_str());
  rmdir(directory);
  return 0;
}
