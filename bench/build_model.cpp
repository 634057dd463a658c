// Builds one model file into the flat model at presolve level 1, the level
// that keeps rows of one variable as rows, and prints one line: seconds,
// peak MiB, rows, columns, nonzeros, objective nonzeros. Given a directory,
// it then writes the model there as an NL file, as the write statement does,
// and appends the seconds of the write to the line.
//
//   bench_build_model model.qrn            # model text -> flat model
//   bench_build_model model.qrn outdir     # ... -> NL file outdir/qarn_default_name.nl
//
// Used by compare_families.sh. Like a batch compiler, the program ends
// without releasing the model: the process exits right after the line.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s model.qrn [nl-directory]\n", argv[0]);
    return 2;
  }
  qarn_bench::Stopwatch watch;
  auto* instance = new core::ModelInstance;
  instance->parser().setPresolveLevel(1);
  instance->model().setPresolveLevel(1);
  double buildSeconds = 0;
  double writeSeconds = 0;
  try {
    instance->loadSource(argv[1]);
    instance->eval("");
    buildSeconds = watch.seconds();
    if (argc == 3) {
      qarn_bench::Stopwatch writeWatch;
      instance->write(argv[2], "nl");
      writeSeconds = writeWatch.seconds();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const core::FlatModel& model = instance->model();
  std::printf("%.3f %.1f %zu %zu %lld %lld", buildSeconds, qarn_bench::peakMemoryMiB(),
              model.constraints().size(), model.variables().size(),
              static_cast<long long>(model.nonzeroCount()),
              static_cast<long long>(model.objNonzeroCount()));
  if (argc == 3) std::printf(" %.3f", writeSeconds);
  std::printf("\n");
  std::fflush(stdout);
  std::_Exit(0);
}
