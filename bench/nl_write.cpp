// NL write of synthetic flat models built through the store: rows of ten
// coefficients (half of them whole numbers, half needing 15 digits) over
// columns that are 70% continuous, 20% integer and 10% binary, and an
// objective over every column; 10^4, 10^5 and 10^6 row nonzeros. The
// nonlinear variant adds a product of two columns to every row and squares
// to the objective. Each case runs in three fresh child processes, each
// writing the file several times (the first write also numbers the
// records); the best write is shown as ns per written entry (Jacobian plus gradient), MB/s
// of NL text and the child's peak memory, with the time ratio between sizes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "values/AtomicFile.h"

namespace {

constexpr int32_t kRowLength = 10;

struct Figures {
  double seconds = 0;
  double bytes = 0;
  double entries = 0;
  double peakMiB = 0;
};

int32_t columnClass(int32_t j) {
  const int32_t r = j % 10;
  return r == 0 ? core::kBinary : r <= 2 ? core::kInteger : core::kContinuous;
}

void buildModel(core::FlatModel& model, int64_t nonzeros, bool nonlinear) {
  const auto n = static_cast<int32_t>(nonzeros / kRowLength);
  std::vector<core::VarPtr> vars;
  vars.reserve(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) {
    const int32_t varClass = columnClass(j);
    const double upper = varClass == core::kBinary ? 1 : varClass == core::kInteger ? 100 : 1e4;
    vars.push_back(model.addVariable("x" + std::to_string(j), varClass, core::Bound::finite(0),
                                     core::Bound::finite(upper), 0, j % 7 == 0 ? 1 : 0));
  }
  const int32_t stride = std::max<int32_t>(1, n / kRowLength);
  for (int32_t i = 0; i < n; ++i) {
    auto row = std::make_shared<core::Term>();
    for (int32_t k = 0; k < kRowLength; ++k) {
      const double coef = k % 2 == 0 ? k + 1.0 : 1.0 / (k + 2 + i % 5);
      row->addProduct(vars[static_cast<size_t>((i + k * stride + k) % n)], coef);
    }
    if (nonlinear) row->addProduct({vars[static_cast<size_t>(i)], vars[static_cast<size_t>((i + 1) % n)]}, 0.5);
    model.addConstraint(nullptr, "c" + std::to_string(i), i % 3 == 0 ? core::kEqualBounds : core::kUpperOnly, 0,
                        row, 10, 10 + i % 11);
  }
  auto objective = std::make_shared<core::Term>();
  for (int32_t j = 0; j < n; ++j) {
    objective->addProduct(vars[static_cast<size_t>(j)], 1.0 + j % 4);
    if (nonlinear && j % 10 == 0) objective->addProduct({vars[static_cast<size_t>(j)], vars[static_cast<size_t>(j)]}, 0.25);
  }
  model.addObjective("cost", objective);
}

Figures measure(int64_t nonzeros, bool nonlinear) {
  core::FlatModel model("bench");
  buildModel(model, nonzeros, nonlinear);
  Figures best;
  const char* runs = std::getenv("QARN_BENCH_RUNS");  // more writes for a profiler
  const std::string path = "/tmp/qarn_bench_nl_" + std::to_string(getpid());
  for (int run = 0; run < (runs ? std::atoi(runs) : 4); ++run) {
    core::AtomicFile file(path);
    qarn_bench::Stopwatch watch;
    model.write(file, core::kWriteNl, "");
    file.commit();
    const double seconds = watch.seconds();
    const auto bytes = std::filesystem::file_size(path);
    if (run == 0 || seconds < best.seconds) best.seconds = seconds;
    best.bytes = static_cast<double>(bytes);
  }
  std::filesystem::remove(path);
  best.entries = static_cast<double>(model.nonzeroCount() + model.objNonzeroCount());
  if (nonlinear) best.entries += static_cast<double>(nonzeros / kRowLength);  // the zero entries of the products
  best.peakMiB = qarn_bench::peakMemoryMiB();
  return best;
}

Figures measureInChild(int64_t nonzeros, bool nonlinear) {
  return qarn_bench::figuresFromChild<Figures>([&] { return measure(nonzeros, nonlinear); });
}

}  // namespace

// With arguments ("linear" or "nonlinear", a nonzero count) one case runs
// in this process, for a profiler.
int main(int argc, char** argv) {
  if (argc == 3) {
    const Figures f = measure(std::atoll(argv[2]), std::string(argv[1]) == "nonlinear");
    std::printf("%.2f ms, %.1f ns/entry\n", f.seconds * 1e3, f.seconds * 1e9 / f.entries);
    return 0;
  }
  bool goalMet = true;
  for (bool nonlinear : {false, true}) {
    std::printf("%s\n%10s %10s %10s %10s %10s %8s\n", nonlinear ? "nonlinear variant" : "linear (MIP)", "nonzeros",
                "write ms", "ns/entry", "MB/s", "peak MiB", "x time");
    double previous = 0;
    for (int64_t nonzeros : {10000, 100000, 1000000}) {
      Figures f = measureInChild(nonzeros, nonlinear);
      for (int child = 1; child < 3; ++child) {  // the best of three, against a busy machine
        const Figures g = measureInChild(nonzeros, nonlinear);
        if (g.seconds > 0 && g.seconds < f.seconds) f = g;
      }
      const double nsPerEntry = f.seconds * 1e9 / f.entries;
      std::printf("%10lld %10.2f %10.1f %10.0f %10.1f %8.2f\n", static_cast<long long>(nonzeros), f.seconds * 1e3,
                  nsPerEntry, f.bytes / f.seconds / 1e6, f.peakMiB, previous > 0 ? f.seconds / previous : 0.0);
      if (!nonlinear && nsPerEntry > 40) goalMet = false;
      previous = f.seconds;
    }
  }
  std::printf("goal (linear NL <= 40 ns per entry): %s\n", goalMet ? "met" : "NOT met");
  return goalMet ? 0 : 1;
}
