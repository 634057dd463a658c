// Memory of a model that evaluates the same statements again and again, one
// text over and over or a few texts taking turns, as a host running a
// parameter study or a service does: the heap in use and the resident set
// grow by a few bytes per evaluation at most over 10^6 evaluations. Each case
// is measured in a child process of its own, through the public API, after a
// warm-up of 1000 evaluations.
//
//   bench_repeated_statements [evaluations]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "qarn/QARN.h"

namespace {

struct Growth {
  double heapBytes = 0;      // heap in use, per evaluation
  double residentBytes = 0;  // resident set, per evaluation
  double seconds = 0;
};

// Heap in use, large blocks the allocator maps on their own included.
double heapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0;
  double resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

// Evaluates the statements in turn, `evaluations` times in all.
void evaluate(qarn::QARN& model, const std::vector<std::string>& statements, long evaluations) {
  for (long i = 0; i < evaluations; ++i) model.eval(statements[i % statements.size()]);
}

Growth measure(const std::vector<std::string>& statements, long evaluations) {
  return qarn_bench::figuresFromChild<Growth>([&] {
    // What the statements print is not what is measured.
    if (!std::freopen("/dev/null", "w", stdout)) return Growth{};
    qarn::QARN model("repeated");
    evaluate(model, statements, 1000);
    const double heap = heapBytes();
    const double resident = residentBytes();
    qarn_bench::Stopwatch clock;
    evaluate(model, statements, evaluations);
    Growth growth;
    growth.seconds = clock.seconds();
    growth.heapBytes = (heapBytes() - heap) / evaluations;
    growth.residentBytes = (residentBytes() - resident) / evaluations;
    return growth;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const long evaluations = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::vector<std::vector<std::string>> cases = {{"print 1;"},
                                                       {"a = 1;"},
                                                       {"s = \"text\"; print s;"},
                                                       {"forall {i in 1..3} do { b = i; }"},
                                                       {"a = 1;", "b = 2;"},
                                                       {"a = 1;", "b = 2;", "print a + b;"}};
  for (const std::vector<std::string>& statements : cases) {
    std::string shown;
    for (const std::string& statement : statements)
      shown += (shown.empty() ? "" : " | ") + statement;
    const Growth growth = measure(statements, evaluations);
    std::printf(
        "%-40s %ld evaluations in %.2f s: heap %+.2f, resident %+.2f bytes per evaluation\n",
        shown.c_str(), evaluations, growth.seconds, growth.heapBytes, growth.residentBytes);
  }
}
