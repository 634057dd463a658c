// Builds models of the lqcp shape directly through the flat model store:
// n variables, n rows of 6 nonzeros, an objective of n terms accumulated in
// place, for n = 10^4, 10^5, 10^6. Each size runs in a fresh child process
// that builds the model twice: "cold" is the first build (the process still
// has to obtain its memory from the system, which on a virtual machine can
// cost more than the work itself), "warm" the second (memory reused).
//
// Besides the whole build, the store's own share is measured: the time spent
// inside the store's calls (addVariable, addConstraint, addObjective; the
// terms handed to them are built in batches between the timed calls) and the
// heap the store holds once the model is built and the terms are gone, both
// per nonzero (objective nonzeros included). The best of five children
// (three for 10^6) is shown with the peak memory and the time ratio between
// consecutive sizes.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"

namespace {

struct Figures {
  double cold = 0;
  double warm = 0;
  double storeSeconds = 0;  // inside the store's calls, warm build
  double storeBytes = 0;    // heap held by the built store
  double peakMiB = 0;
  int64_t nonzeros = 0;
};

size_t heapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

constexpr int32_t kBatch = 1024;

// Builds the model; adds the time spent in the store's calls to `storeSeconds`
// and the heap the finished store holds to `storeBytes`; answers the number
// of nonzeros stored.
int64_t buildModel(int32_t n, double& storeSeconds, double& storeBytes) {
  const size_t heapBefore = heapInUse();
  auto model = std::make_unique<core::FlatModel>("lqcp");
  std::vector<core::VarPtr> vars;
  vars.reserve(static_cast<size_t>(n));
  std::vector<std::string> names;
  names.reserve(kBatch);
  for (int32_t first = 0; first < n; first += kBatch) {
    const int32_t last = std::min(n, first + kBatch);
    names.clear();
    for (int32_t i = first; i < last; ++i) names.push_back("x" + std::to_string(i));
    qarn_bench::Stopwatch watch;
    for (int32_t i = first; i < last; ++i)
      vars.push_back(model->addVariable(names[static_cast<size_t>(i - first)], core::kContinuous,
                                        core::Bound::finite(0), core::Bound::finite(1), 0, 0));
    storeSeconds += watch.seconds();
  }

  // Grid neighbours: each variable meets about six rows.
  const int32_t side = std::max<int32_t>(3, static_cast<int32_t>(std::sqrt(n)));
  const int32_t offsets[6] = {0, 1, 2, side, side + 1, 2 * side};
  std::vector<core::TermPtr> rows;
  rows.reserve(kBatch);
  for (int32_t first = 0; first < n; first += kBatch) {
    const int32_t last = std::min(n, first + kBatch);
    rows.clear();
    names.clear();
    for (int32_t i = first; i < last; ++i) {
      auto row = std::make_shared<core::Term>();
      row->reserve(6);
      for (int32_t k = 0; k < 6; ++k)
        row->addProduct(vars[static_cast<size_t>((i + offsets[k]) % n)], k + 1.0);
      rows.push_back(std::move(row));
      names.push_back("c" + std::to_string(i));
    }
    qarn_bench::Stopwatch watch;
    for (int32_t i = first; i < last; ++i) {
      const auto at = static_cast<size_t>(i - first);
      model->addConstraint(nullptr, names[at], core::kEqualBounds, 0, rows[at], 1, 1);
    }
    storeSeconds += watch.seconds();
  }
  rows.clear();

  // The objective: n one-term terms summed into one, in place.
  auto objective = std::make_shared<core::Term>();
  for (int32_t i = 0; i < n; ++i) {
    core::Term summand;
    summand.addProduct(vars[static_cast<size_t>(i)], 0.5);
    objective->add(summand, false);
  }
  qarn_bench::Stopwatch watch;
  model->addObjective("obj", objective);
  storeSeconds += watch.seconds();
  objective.reset();
  vars.clear();
  vars.shrink_to_fit();
  names = {};
  rows = {};

  storeBytes = static_cast<double>(heapInUse() - heapBefore);
  return model->nonzeroCount() + model->objNonzeroCount();
}

Figures measureInChild(int32_t n) {
  return qarn_bench::figuresFromChild<Figures>([&] {
    // Keep freed memory in the process so that the warm build reuses it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Figures f;
    double ignored = 0;
    qarn_bench::Stopwatch cold;
    f.nonzeros = buildModel(n, ignored, f.storeBytes);
    f.cold = cold.seconds();
    qarn_bench::Stopwatch warm;
    buildModel(n, f.storeSeconds, ignored);
    f.warm = warm.seconds();
    f.peakMiB = qarn_bench::peakMemoryMiB();
    return f;
  });
}

}  // namespace

int main() {
  std::printf("%9s %8s %8s %9s %11s %8s %8s %9s %9s\n", "n", "cold s", "warm s", "peak MiB",
              "nonzeros/s", "cold x", "warm x", "store ns", "store B");
  std::printf("%9s %8s %8s %9s %11s %8s %8s %9s %9s\n", "", "", "", "", "(cold)", "", "",
              "per nz", "per nz");
  Figures previous;
  bool linear = true;
  for (int32_t n : {10000, 100000, 1000000}) {
    Figures best = measureInChild(n);
    for (int run = 1; run < (n < 1000000 ? 5 : 3); ++run) {
      const Figures f = measureInChild(n);
      best.cold = std::min(best.cold, f.cold);
      best.warm = std::min(best.warm, f.warm);
      best.storeSeconds = std::min(best.storeSeconds, f.storeSeconds);
    }
    const double coldRatio = previous.cold > 0 ? best.cold / previous.cold : 0;
    const double warmRatio = previous.warm > 0 ? best.warm / previous.warm : 0;
    const auto nonzeros = static_cast<double>(best.nonzeros);
    std::printf("%9d %8.3f %8.3f %9.1f %11.0f %8.2f %8.2f %9.1f %9.1f\n", n, best.cold,
                best.warm, best.peakMiB, nonzeros / best.cold, coldRatio, warmRatio,
                best.storeSeconds * 1e9 / nonzeros, best.storeBytes / nonzeros);
    if (previous.cold > 0 && (coldRatio > 12 || warmRatio > 12)) linear = false;
    previous = best;
  }
  std::printf("scaling: %s\n", linear ? "linear (each 10x within 12x time)" : "NOT linear");
  return linear ? 0 : 1;
}
