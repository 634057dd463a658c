// Declaring a variable over a set of n pairs: `var x{(i, j) in S} >= 0;` with
// S a product of ranges, once unconditioned (the member set is S itself) and
// once with an always-true condition (the member set is built member by
// member). Each case runs in a child process so that its peak RSS is its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"

namespace {

struct Case {
  const char* what;
  const char* condition;
};

void declare(int64_t rows, int64_t columns, const Case& c) {
  core::ModelInstance instance;
  const double baseline = qarn_bench::peakMemoryMiB();
  const std::string text = "var x{(i, j) in {1.." + std::to_string(rows) + "} cross {1.." +
                           std::to_string(columns) + "}" + c.condition + "} >= 0;";
  qarn_bench::Stopwatch watch;
  instance.eval(text);
  const double seconds = watch.seconds();
  const int64_t n = rows * columns;
  std::printf("%-28s n=%-8lld %8.3f s  %6.0f ns/var  peak %7.1f MiB  (+%.1f MiB, %lu vars)\n",
              c.what, static_cast<long long>(n), seconds, seconds * 1e9 / static_cast<double>(n),
              qarn_bench::peakMemoryMiB(), qarn_bench::peakMemoryMiB() - baseline,
              static_cast<unsigned long>(instance.model().variables().size()));
  std::fflush(stdout);
}

}  // namespace

int main() {
  const Case cases[] = {{"product, no condition", ""},
                        {"product, with condition", " | i + j >= 0"}};
  const int64_t sizes[][2] = {{100, 100}, {100, 1000}, {1000, 1000}};
  for (const Case& c : cases) {
    for (const auto& size : sizes) {
      const pid_t child = fork();
      if (child == 0) {
        declare(size[0], size[1], c);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
  }
  return 0;
}
