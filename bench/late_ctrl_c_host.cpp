// A C++ host with a SIGINT handler of its own, and a Ctrl-C about the end of
// the first of two statements in one eval: a long objective on line 1, then
// `param zz_next := 7;` on line 2. Counts, over the tries, the stops reported
// at each statement, the reports that name no statement, and the reports made
// although both statements stayed.
//
//   bench_late_ctrl_c_host [tries]
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "qarn/QARN.h"

namespace {

std::atomic<int> gHandled{0};
void noteInterrupt(int) { ++gHandled; }

double threadSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char* const kSetup = "var x[1..4];";
const char* const kFirst = "minimize o: sum {i in 1..400000} x[(i mod 4) + 1] * (i mod 3);";
const char* const kNext = "param zz_next := 7;";

// Whether `probe` runs without an error: whether what it looks at stayed.
template <typename Probe>
bool holds(Probe probe) {
  try {
    probe();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The line a report names, 0 for a report that names none.
int namedLine(const std::string& report) {
  int line = 0;
  if (std::sscanf(report.c_str(), "*** File \"<stdin>\", line %d,", &line) != 1) return 0;
  return line;
}

struct Counts {
  int stoppedFirst = 0, stoppedNext = 0, none = 0, namingNothing = 0, afterBothRan = 0,
      wrongStatement = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::atoi(argv[1]) : 200;
  struct sigaction handler {};
  handler.sa_handler = noteInterrupt;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, nullptr);
  clockid_t mainClock{};
  pthread_getcpuclockid(pthread_self(), &mainClock);

  double whole = 1e9;
  for (int run = 0; run < 3; ++run) {
    qarn::QARN model("late");
    model.eval(kSetup);
    const double start = threadSeconds(mainClock);
    model.eval(kFirst);
    whole = std::min(whole, threadSeconds(mainClock) - start);
  }
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> moment(0.8, 1.05);
  const std::string text = std::string(kFirst) + "\n" + kNext;
  Counts counts;
  for (int t = 0; t < tries; ++t) {
    qarn::QARN model("late");
    model.eval(kSetup);
    gHandled = 0;
    const double target = threadSeconds(mainClock) + moment(random) * whole;
    std::atomic<bool> done{false};
    std::thread sender([&] {
      while (!done && threadSeconds(mainClock) < target)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      ::kill(::getpid(), SIGINT);
    });
    std::string report;
    try {
      model.eval(text);
    } catch (const qarn::Exception& error) {
      report = error.what();
    }
    done = true;
    sender.join();
    while (gHandled == 0) {
    }
    const bool first = holds([&] { model.getObjective("o"); });
    const bool next = holds([&] { model.eval("probe_next = zz_next + 1;"); });
    if (report.empty()) {
      ++counts.none;
      continue;
    }
    const int line = namedLine(report);
    if (line == 0) ++counts.namingNothing;
    if (first && next) ++counts.afterBothRan;
    if (line == 1 && !first && !next)
      ++counts.stoppedFirst;
    else if (line == 2 && first && !next)
      ++counts.stoppedNext;
    else
      ++counts.wrongStatement;
  }
  std::printf(
      "C++ host, %d tries (statement %.3f s): stopped the first %d, stopped the next %d, "
      "no report %d; reports naming no statement %d, reports after both ran %d, "
      "reports naming a statement that stayed %d\n",
      tries, whole, counts.stoppedFirst, counts.stoppedNext, counts.none, counts.namingNothing,
      counts.afterBothRan, counts.wrongStatement);
  return 0;
}
