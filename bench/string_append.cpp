// A string built by appending in a loop, `s = s + "x";`, beside the same loop
// binding a number, `t = i;`, each run as a -f script in a fresh process of
// the command line (wall time measured from outside, the median of the runs,
// the two scripts taking turns). The goal: appending costs at most 4 times
// the loop without the string, at every size.
//
//   bench_string_append [runs]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "cli/CommandLine.h"

namespace {

using qarn_bench::ChildResult;

constexpr double kGoal = 4.0;

// A -f script of `rounds` rounds of `body`, printing `result` at the end.
std::string writeLoop(const std::string& path, long rounds, const std::string& setup,
                      const std::string& body, const std::string& result) {
  std::ofstream out(path);
  out << setup << "\nfor i in {1.." << rounds << "} do { " << body << " };\nprint " << result
      << ";\n";
  return path;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Pair {
  double append = 0;
  double assign = 0;
  bool ok = true;
};

// Median wall times of the two scripts over `runs` alternating runs.
Pair timePair(const std::string& append, const std::string& assign, int runs) {
  const std::string self = qarn_bench::selfPath();
  std::vector<double> appendTimes;
  std::vector<double> assignTimes;
  Pair pair;
  for (int run = 0; run < runs; ++run) {
    const ChildResult a = qarn_bench::runChild({self, "cli", "-f", append});
    const ChildResult b = qarn_bench::runChild({self, "cli", "-f", assign});
    pair.ok = pair.ok && a.ok && b.ok;
    appendTimes.push_back(a.seconds);
    assignTimes.push_back(b.seconds);
  }
  pair.append = median(appendTimes);
  pair.assign = median(assignTimes);
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "cli") return core::runCommandLine(argc - 1, argv + 1);
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3;
  char pattern[] = "/tmp/qarn_bench_XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) return 1;
  // No history file of the user's is read into the runs.
  setenv("HOME", directory, 1);
  const std::string append = std::string(directory) + "/append.run";
  const std::string assign = std::string(directory) + "/assign.run";

  std::printf("qarn -f, median of %d alternating runs; goal: append within %.0fx of assign\n", runs,
              kGoal);
  std::printf("%9s | %9s | %9s | %6s |\n", "rounds", "append s", "assign s", "ratio");
  for (const long rounds : {40000L, 80000L, 160000L, 320000L}) {
    writeLoop(append, rounds, "s = \"\";", "s = s + \"x\";", "len(s)");
    writeLoop(assign, rounds, "t = 0;", "t = i;", "t");
    const Pair pair = timePair(append, assign, runs);
    const double ratio = pair.append / pair.assign;
    std::printf("%9ld | %9.3f | %9.3f | %6.2f | %s%s\n", rounds, pair.append, pair.assign, ratio,
                ratio <= kGoal ? "within goal" : "OVER GOAL", pair.ok ? "" : " FAILED");
    std::fflush(stdout);
  }
  std::remove(append.c_str());
  std::remove(assign.c_str());
  rmdir(directory);
  return 0;
}
