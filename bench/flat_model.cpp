// Builds models of the lqcp shape directly through the flat model store:
// n variables, n rows of 6 nonzeros, an objective of n terms accumulated in
// place, for n = 10^4, 10^5, 10^6. Each size runs in a fresh child process
// that builds the model twice: "cold" is the first build (the process still
// has to obtain its memory from the system, which on a virtual machine can
// cost more than the work itself), "warm" the second (memory reused). The
// best of five children (three for 10^6) is shown with the peak memory and
// nonzeros per second, and the time ratio between consecutive sizes.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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
  double peakMiB = 0;
  int64_t nonzeros = 0;
};

// Builds the model and answers the number of nonzeros stored.
int64_t buildModel(int32_t n) {
  core::FlatModel model("lqcp");
  std::vector<core::VarPtr> vars;
  vars.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    vars.push_back(model.addVariable("x" + std::to_string(i), core::kContinuous,
                                     core::Bound::finite(0), core::Bound::finite(1), 0, 0));

  // Grid neighbours: each variable meets about six rows.
  const int32_t side = std::max<int32_t>(3, static_cast<int32_t>(std::sqrt(n)));
  const int32_t offsets[6] = {0, 1, 2, side, side + 1, 2 * side};
  for (int32_t i = 0; i < n; ++i) {
    auto row = std::make_shared<core::Term>();
    row->reserve(6);
    for (int32_t k = 0; k < 6; ++k)
      row->addProduct(vars[static_cast<size_t>((i + offsets[k]) % n)], k + 1.0);
    model.addConstraint(nullptr, "c" + std::to_string(i), core::kEqualBounds, 0, row, 1, 1);
  }

  // The objective: n one-term terms summed into one, in place.
  auto objective = std::make_shared<core::Term>();
  for (int32_t i = 0; i < n; ++i) {
    core::Term summand;
    summand.addProduct(vars[static_cast<size_t>(i)], 0.5);
    objective->add(summand, false);
  }
  model.addObjective("obj", objective);
  return model.nonzeroCount() + model.objNonzeroCount();
}

Figures measureInChild(int32_t n) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Keep freed memory in the process so that the warm build reuses it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Figures f;
    qarn_bench::Stopwatch cold;
    f.nonzeros = buildModel(n);
    f.cold = cold.seconds();
    qarn_bench::Stopwatch warm;
    buildModel(n);
    f.warm = warm.seconds();
    f.peakMiB = qarn_bench::peakMemoryMiB();
    const bool written = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  Figures f;
  const bool read_ok = read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return read_ok ? f : Figures{};
}

}  // namespace

int main() {
  std::printf("%9s %9s %9s %9s %14s %10s %10s\n", "n", "cold s", "warm s", "peak MiB",
              "nonzeros/s", "cold x", "warm x");
  Figures previous;
  bool linear = true;
  for (int32_t n : {10000, 100000, 1000000}) {
    Figures best = measureInChild(n);
    for (int run = 1; run < (n < 1000000 ? 5 : 3); ++run) {
      const Figures f = measureInChild(n);
      best.cold = std::min(best.cold, f.cold);
      best.warm = std::min(best.warm, f.warm);
    }
    const double coldRatio = previous.cold > 0 ? best.cold / previous.cold : 0;
    const double warmRatio = previous.warm > 0 ? best.warm / previous.warm : 0;
    std::printf("%9d %9.3f %9.3f %9.1f %14.0f %10.2f %10.2f\n", n, best.cold, best.warm,
                best.peakMiB, static_cast<double>(best.nonzeros) / best.cold, coldRatio,
                warmRatio);
    if (previous.cold > 0 && (coldRatio > 12 || warmRatio > 12)) linear = false;
    previous = best;
  }
  std::printf("scaling: %s\n", linear ? "linear (each 10x within 12x time)" : "NOT linear");
  return linear ? 0 : 1;
}
