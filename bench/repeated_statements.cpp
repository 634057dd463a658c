// Memory of a model that evaluates the same statement again and again, as a
// host running a parameter study or a service does: the heap in use and the
// resident set grow by less than 10 bytes per evaluation over 10^6
// evaluations. Each statement is measured in a child process of its own,
// through the public API, after a warm-up of 1000 evaluations.
//
//   bench_repeated_statements [evaluations]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "qarn/QARN.h"

namespace {

struct Growth {
  double heapBytes = 0;      // heap in use, per evaluation
  double residentBytes = 0;  // resident set, per evaluation
  double seconds = 0;
};

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0;
  double resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

Growth measure(const std::string& statement, long evaluations) {
  return qarn_bench::figuresFromChild<Growth>([&] {
    // What the statements print is not what is measured.
    if (!std::freopen("/dev/null", "w", stdout)) return Growth{};
    qarn::QARN model("repeated");
    for (int i = 0; i < 1000; ++i) model.eval(statement);
    const double heap = static_cast<double>(mallinfo2().uordblks);
    const double resident = residentBytes();
    qarn_bench::Stopwatch clock;
    for (long i = 0; i < evaluations; ++i) model.eval(statement);
    Growth growth;
    growth.seconds = clock.seconds();
    growth.heapBytes = (static_cast<double>(mallinfo2().uordblks) - heap) / evaluations;
    growth.residentBytes = (residentBytes() - resident) / evaluations;
    return growth;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const long evaluations = argc > 1 ? std::atol(argv[1]) : 1000000;
  for (const char* statement : {"print 1;", "a = 1;", "s = \"text\"; print s;",
                                "forall {i in 1..3} do { b = i; }"}) {
    const Growth growth = measure(statement, evaluations);
    std::printf("%-40s %ld evaluations in %.2f s: heap %+.2f, resident %+.2f bytes per evaluation\n",
                statement, evaluations, growth.seconds, growth.heapBytes, growth.residentBytes);
  }
}
