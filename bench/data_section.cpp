// Data sections: "param : I : p :=" followed by n rows "i v" declares the set
// I and the parameter p over it. Each size is loaded from a model file in a
// fresh process (wall time and peak RSS measured from outside), beside
// glpsol's MathProg equivalent (glpsol --math file --check) run the same way.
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

using qarn_bench::ChildResult;
using qarn_bench::runChild;

// The i-th key: a number, or a name such as k17.
std::string key(int64_t i, bool names) { return names ? "k" + std::to_string(i) : std::to_string(i); }

void writeRows(std::ofstream& out, int64_t rows, bool names) {
  for (int64_t i = 1; i <= rows; ++i) out << key(i, names) << ' ' << (i % 97) << ".5\n";
}

void writeQarnModel(const std::string& path, int64_t rows, bool names) {
  std::ofstream out(path);
  out << "param : I : p :=\n";
  writeRows(out, rows, names);
  out << ";\n";
}

void writeMathProgModel(const std::string& path, int64_t rows, bool names) {
  std::ofstream out(path);
  out << "set I;\nparam p{I};\ndata;\nparam : I : p :=\n";
  writeRows(out, rows, names);
  out << ";\nend;\n";
}

// Child side: loads the model file and checks that every row arrived.
int loadModel(const char* path, int64_t rows) {
  return qarn_bench::caseStatus([&] {
    core::ModelInstance model;
    qarn_bench::Stopwatch clock;
    model.loadSource(path);
    model.eval("");
    std::printf("%.3f", clock.seconds());
    core::SymbolPtr p = model.symbols().find("p");
    if (!p || p->entryCount() != rows) {
      std::fprintf(stderr, "p has %lld entries, expected %lld\n",
                   static_cast<long long>(p ? p->entryCount() : -1), static_cast<long long>(rows));
      return 1;
    }
    return 0;
  });
}

void compare(const std::string& directory, int64_t rows, bool names) {
  const std::string qarnFile = directory + "/data.qrn";
  const std::string mathProgFile = directory + "/data.mod";
  writeQarnModel(qarnFile, rows, names);
  writeMathProgModel(mathProgFile, rows, names);
  std::printf("param : I : p := %-8s n = %8lld: qarn read+declare ", names ? "names," : "numbers,",
              static_cast<long long>(rows));
  std::fflush(stdout);
  const ChildResult qarn =
      runChild({qarn_bench::selfPath(), "load", qarnFile, std::to_string(rows)}, false);
  const ChildResult glpsol = runChild({"glpsol", "--math", mathProgFile, "--check"});
  std::printf(" s, process %6.3f s %6.0f MiB%s", qarn.seconds, qarn.peakMiB, qarn.ok ? "" : " FAILED");
  if (glpsol.ok) {
    std::printf(" | glpsol %6.3f s %6.0f MiB | glpsol/qarn time %5.1fx, qarn/glpsol memory %4.2f",
                glpsol.seconds, glpsol.peakMiB, glpsol.seconds / qarn.seconds,
                qarn.peakMiB / glpsol.peakMiB);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "load") return loadModel(argv[2], std::atoll(argv[3]));
  char pattern[] = "/tmp/qarn_bench_XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) return 1;
  for (const bool names : {false, true}) {
    for (const int64_t rows : {10000, 100000, 1000000}) compare(directory, rows, names);
  }
  std::remove((std::string(directory) + "/data.qrn").c_str());
  std::remove((std::string(directory) + "/data.mod").c_str());
  rmdir(directory);
  return 0;
}
