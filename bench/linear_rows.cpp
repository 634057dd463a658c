// Building linear rows from model text: one row of n terms, written as an
// indexed sum and as a chain x[1] + x[2] + ... + x[n], and a family of
// 10^5 rows of five coefficients each. Each case runs in a child process so
// that its peak RSS is its own; the variables are declared before the clock
// starts.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"

namespace {

std::string chainOf(int64_t n) {
  std::string text = "subto c: x[1]";
  text.reserve(static_cast<size_t>(n) * 12);
  for (int64_t i = 2; i <= n; ++i) text += " + x[" + std::to_string(i) + "]";
  return text + " <= 1;";
}

// Runs `setup` untimed, then `text` timed, and reports the store's counts.
void measure(const char* what, int64_t n, const std::string& setup, const std::string& text) {
  core::ModelInstance instance;
  instance.parser().setPresolveLevel(1);
  instance.model().setPresolveLevel(1);
  try {
    instance.eval(setup);
    const double baseline = qarn_bench::peakMemoryMiB();
    qarn_bench::Stopwatch watch;
    instance.eval(text);
    const double seconds = watch.seconds();
    const auto nonzeros = static_cast<double>(instance.model().nonzeroCount());
    std::printf("%-22s n=%-8lld %8.3f s  %7.1f ns/nonzero  rows %-7zu nonzeros %-8.0f "
                "peak %7.1f MiB (+%.1f)\n",
                what, static_cast<long long>(n), seconds, seconds * 1e9 / nonzeros,
                instance.model().constraints().size(), nonzeros, qarn_bench::peakMemoryMiB(),
                qarn_bench::peakMemoryMiB() - baseline);
  } catch (const std::exception& e) {
    std::printf("%-22s n=%-8lld not run: %s\n", what, static_cast<long long>(n), e.what());
  }
  std::fflush(stdout);
}

bool inChild(const std::function<void()>& action) {
  const pid_t child = fork();
  if (child == 0) {
    action();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  for (int64_t n : {10000, 100000, 1000000}) {
    const std::string vars = "var x{1.." + std::to_string(n) + "};";
    const std::string sum = "subto c: sum {i in 1.." + std::to_string(n) + "} x[i] <= 1;";
    if (!inChild([&] { measure("indexed sum", n, vars, sum); })) return 1;
    if (!inChild([&] { measure("written chain", n, vars, chainOf(n)); })) return 1;
  }
  const std::string family =
      "param a{i in 1..100000, j in 1..5} := (i * 7 + j * 13) mod 10 + 1;"
      "param b{i in 1..100000} := 100 + i mod 7;"
      "var x{i in 1..100000, j in 1..5} >= 0;";
  const std::string rows =
      "subto c {i in 1..100000}: sum {j in 1..5} a[i, j] * x[i, j] <= b[i];";
  return inChild([&] { measure("family of 10^5 rows", 100000, family, rows); }) ? 0 : 1;
}
