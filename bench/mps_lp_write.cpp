// MPS and LP writing of synthetic flat models built through the store: rows
// of 10 terms over a mix of continuous, integer and binary columns with
// instance names ("x@@[17]"), whole and fractional coefficients, rows of every
// bound kind and an objective over all columns; 10^4, 10^5 and 10^6 row
// nonzeros. Each size runs in a fresh child process, which builds the model
// once and writes each format seven times (five for 10^6) through the write
// switch into a file under /tmp; the best time is shown as ns per row
// nonzero and MB/s, with the time of the switch's renumbering alone and the
// peak memory of the process after building and after writing.
#include <unistd.h>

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

constexpr int32_t kTermsPerRow = 10;

struct Figures {
  int64_t nonzeros = 0;
  double renumberSeconds = 0;
  double mpsSeconds = 0;
  double lpSeconds = 0;
  long mpsBytes = 0;
  long lpBytes = 0;
  double builtMiB = 0;
  double peakMiB = 0;
};

void buildModel(core::FlatModel& model, int64_t nonzeros) {
  const auto rows = static_cast<int32_t>(nonzeros / kTermsPerRow);
  const int32_t columns = rows;
  std::vector<core::VarPtr> vars;
  vars.reserve(static_cast<size_t>(columns));
  auto objective = std::make_shared<core::Term>();
  for (int32_t j = 0; j < columns; ++j) {
    const std::string name = "x@@[" + std::to_string(j) + "]";
    core::VarPtr var;
    if (j % 10 == 0)
      var = model.addVariable(name, core::kBinary, core::Bound::finite(0), core::Bound::finite(1),
                              0, 0);
    else if (j % 10 < 3)
      var = model.addVariable(name, core::kInteger, core::Bound::finite(0), core::Bound::finite(20),
                              0, 0);
    else if (j % 10 == 3)
      var = model.addVariable(name, core::kContinuous, core::Bound::minusInfinity(),
                              core::Bound::plusInfinity(), 0, 0);
    else
      var = model.addVariable(name, core::kContinuous, core::Bound::finite(0),
                              core::Bound::plusInfinity(), 0, 0);
    vars.push_back(var);
    objective->addProduct(var, 1.0 + j % 5);
  }
  const int32_t stride = std::max(columns / kTermsPerRow, 1);
  for (int32_t i = 0; i < rows; ++i) {
    auto row = std::make_shared<core::Term>();
    row->reserve(kTermsPerRow);
    for (int32_t k = 0; k < kTermsPerRow; ++k) {
      // Whole coefficients for even k, fractional ones (eighths) for odd k.
      const double coef = k % 2 == 0 ? 1.0 + (i + k) % 9 : 0.125 + ((i * 7 + k) % 80) / 8.0;
      row->addProduct(vars[static_cast<size_t>((i + k * stride) % columns)], coef);
    }
    const std::string name = "c@@[" + std::to_string(i) + "]";
    switch (i % 3) {
      case 0:
        model.addConstraint(nullptr, name, core::kLowerOnly, 0, row, 1, 0);
        break;
      case 1:
        model.addConstraint(nullptr, name, core::kUpperOnly, 0, row, 0, 100);
        break;
      default:
        model.addConstraint(nullptr, name, core::kRangeBounds, 0, row, 2, 50.5);
        break;
    }
  }
  model.addObjective("obj", objective);
}

// Best of `runs` writes of the model in `code`; the file's size in `bytes`.
double timeWrite(core::FlatModel& model, int32_t code, int runs, long& bytes) {
  const std::string path = "/tmp/qarn_bench_write_" + std::to_string(getpid());
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    core::AtomicFile file(path);
    if (!file.isOpen()) return 0;
    qarn_bench::Stopwatch watch;
    model.write(file, code, "");
    file.commit();
    best = std::min(best, watch.seconds());
    bytes = static_cast<long>(std::filesystem::file_size(path));
  }
  std::remove(path.c_str());
  return best;
}

Figures measureInChild(int64_t nonzeros, int runs) {
  return qarn_bench::figuresFromChild<Figures>([&] {
    Figures f;
    core::FlatModel model("bench");
    buildModel(model, nonzeros);
    f.nonzeros = model.nonzeroCount();
    f.builtMiB = qarn_bench::peakMemoryMiB();
    f.renumberSeconds = 1e30;
    for (int run = 0; run < runs; ++run) {
      qarn_bench::Stopwatch watch;
      model.renumber();
      f.renumberSeconds = std::min(f.renumberSeconds, watch.seconds());
    }
    f.mpsSeconds = timeWrite(model, core::kWriteMps, runs, f.mpsBytes);
    f.lpSeconds = timeWrite(model, core::kWriteLp, runs, f.lpBytes);
    f.peakMiB = qarn_bench::peakMemoryMiB();
    return f;
  });
}

}  // namespace

// With arguments ("mps" or "lp", a nonzero count) one case runs in this
// process, for a profiler.
int main(int argc, char** argv) {
  if (argc == 3) {
    core::FlatModel model("bench");
    buildModel(model, std::atoll(argv[2]));
    long bytes = 0;
    const double seconds =
        timeWrite(model, std::string(argv[1]) == "lp" ? core::kWriteLp : core::kWriteMps, 5, bytes);
    std::printf("%.2f ms, %.1f ns/nonzero\n", seconds * 1e3,
                seconds * 1e9 / static_cast<double>(model.nonzeroCount()));
    return 0;
  }
  std::printf("%9s %8s %8s %8s %8s %8s %8s %10s %10s\n", "nonzeros", "MPS ns", "MPS MB/s", "LP ns",
              "LP MB/s", "renum ns", "MPS MB", "built MiB", "peak MiB");
  bool withinGoal = true;
  for (int64_t nonzeros : {10000, 100000, 1000000}) {
    const Figures f = measureInChild(nonzeros, nonzeros < 1000000 ? 7 : 5);
    const double nz = static_cast<double>(f.nonzeros);
    const double mpsNs = f.mpsSeconds * 1e9 / nz;
    const double lpNs = f.lpSeconds * 1e9 / nz;
    std::printf("%9lld %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %10.1f %10.1f\n",
                static_cast<long long>(f.nonzeros), mpsNs,
                static_cast<double>(f.mpsBytes) / f.mpsSeconds / 1e6, lpNs,
                static_cast<double>(f.lpBytes) / f.lpSeconds / 1e6, f.renumberSeconds * 1e9 / nz,
                static_cast<double>(f.mpsBytes) / 1e6, f.builtMiB, f.peakMiB);
    withinGoal = withinGoal && mpsNs <= 60 && lpNs <= 60;
  }
  std::printf(
      "ns per row nonzero for the whole write switch (renumbering included; \"renum ns\"\n"
      "is that part alone). Goal of 60 ns per nonzero: %s\n",
      withinGoal ? "met" : "NOT met");
  return withinGoal ? 0 : 1;
}
