// Pyomo generation benchmark: model texts of 10^3, 10^4 and 10^5 statements
// (sets, parameters, bounded variables, conditional constraint families,
// one objective) evaluated with "pygen" on and the script going to a file,
// beside the same evaluation with generation off, the translations' own time
// and the time to write the script. Time per statement that stays flat as
// the statement count grows shows linear time.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "writers/PyomoGen.h"

namespace {

using qarn_bench::Stopwatch;

// Four statements per group, `groups` groups, then the objective.
std::string modelText(int64_t groups) {
  std::string text = "set I := {1, 2, 3};\n";
  text.reserve(static_cast<size_t>(groups) * 260);
  for (int64_t k = 0; k < groups; ++k) {
    const std::string n = std::to_string(k);
    text += "set S" + n + " := {" + n + ", " + std::to_string(k + 1) + "};\n";
    text += "param a" + n + "[I] := 1: " + n + ", 2: 2, 3: 3;\n";
    text += "var x" + n + "[i in I] >= 0 <= a" + n + "[i] + 1;\n";
    text += "subto c" + n + ": forall {i in I with a" + n + "[i] > 1} x" + n + "[i] + 2 * (x" + n +
            "[1] - x" + n + "[2]) <= a" + n + "[i] + 1;\n";
  }
  text += "minimize o: sum {i in I} x0[i];\n";
  return text;
}

struct Timing {
  double evaluation = 1e300;  // the whole evaluation, script written at its end
  double generation = 1e300;  // the generator's share: translating every statement
  double write = 1e300;       // writing the script once
};

// The best of three runs of each figure, to keep other load out of them.
Timing evaluate(const std::string& text, bool generate, const std::string& output) {
  Timing best;
  for (int run = 0; run < 3; ++run) {
    core::ModelInstance model;
    if (generate) {
      model.setOption("pygen", "on");
      model.setOption("output", output);
    }
    Stopwatch clock;
    model.eval(text);
    best.evaluation = std::min(best.evaluation, clock.seconds());
    if (!generate) continue;
    Stopwatch writeClock;
    model.parser().pyomoGen().writeFile(output);
    best.write = std::min(best.write, writeClock.seconds());

    // The translations alone: the same statements, each timed in the
    // generator and then run as the statement hook runs it.
    core::ModelInstance timed;
    core::PyomoGen& generator = timed.parser().pyomoGen();
    double seconds = 0;
    timed.parser().setStatementObserver([&](const core::NodePtr& tree) {
      Stopwatch translate;
      generator.generate(tree);
      seconds += translate.seconds();
      core::Stmt::execute(tree, false);
    });
    timed.eval(text);
    best.generation = std::min(best.generation, seconds);
  }
  return best;
}

}  // namespace

int main() {
  const std::string output =
      (std::filesystem::temp_directory_path() / "qarn_bench_pyomo_gen.py").string();
  std::printf("%10s %12s %12s %14s %16s %10s %12s\n", "statements", "pygen off s", "pygen on s",
              "generation s", "generation us/st", "write s", "script MB");
  for (int64_t statements : {1000, 10000, 100000}) {
    const int64_t groups = statements / 4;
    const std::string text = modelText(groups);
    const int64_t count = groups * 4 + 2;
    const double off = evaluate(text, false, output).evaluation;
    const Timing on = evaluate(text, true, output);
    const double generation = on.generation;
    const double megabytes = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
    std::printf("%10lld %12.3f %12.3f %14.3f %16.2f %10.3f %12.2f\n", static_cast<long long>(count),
                off, on.evaluation, generation, generation / static_cast<double>(count) * 1e6,
                on.write, megabytes);
  }
  std::filesystem::remove(output);
  std::printf("peak memory %.0f MiB\n", qarn_bench::peakMemoryMiB());
  return 0;
}
