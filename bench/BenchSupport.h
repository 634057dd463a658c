// Wall-clock timing, peak-memory reading and measuring in a child process,
// shared by the benchmark programs.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <type_traits>

namespace qarn_bench {

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Peak resident set size of the process so far, in MiB.
inline double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs `measure` in a forked child, so that each case starts from a fresh heap
// and its peak memory is its own; answers the figures it returned, sent back
// through a pipe, or default figures when the child sent none.
template <class Figures, class Measure>
Figures figuresFromChild(Measure&& measure) {
  static_assert(std::is_trivially_copyable_v<Figures>, "figures cross a pipe as bytes");
  int ends[2];
  if (pipe(ends) != 0) return {};
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (child == 0) {
    close(ends[0]);
    const Figures figures = measure();
    const bool written = write(ends[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  Figures figures{};
  const bool received = read(ends[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return received ? figures : Figures{};
}

}  // namespace qarn_bench
