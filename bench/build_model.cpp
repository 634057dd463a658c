// Builds one model file into the flat model (no writing) at presolve level 1,
// the level that keeps rows of one variable as rows, and prints one line:
// seconds, peak MiB, rows, columns, nonzeros, objective nonzeros.
// Used by compare_families.sh; run as bench_build_model model.qrn.
#include <cstdio>
#include <exception>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s model.qrn\n", argv[0]);
    return 2;
  }
  qarn_bench::Stopwatch watch;
  core::ModelInstance instance;
  instance.parser().setPresolveLevel(1);
  instance.model().setPresolveLevel(1);
  try {
    instance.loadSource(argv[1]);
    instance.eval("");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const core::FlatModel& model = instance.model();
  std::printf("%.3f %.1f %zu %zu %lld %lld\n", watch.seconds(), qarn_bench::peakMemoryMiB(),
              model.constraints().size(), model.variables().size(),
              static_cast<long long>(model.nonzeroCount()),
              static_cast<long long>(model.objNonzeroCount()));
  return 0;
}
