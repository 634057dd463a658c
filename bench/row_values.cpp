// Reading the values of rows and objectives at the variables' values: the
// body of every row of families of 10^4 and 10^5 linear rows of five
// coefficients, of 10^5 rows with a function and a power each, and the value of an objective
// of 10^6 terms. Each case reads every value in several passes after the
// model is built and reports the fastest pass, which a loaded machine
// disturbs least; the build is not timed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "instance/ModelInstance.h"

namespace {

constexpr int kPasses = 50;

// Builds `text`, gives every variable a value, then times kPasses passes
// that read every row's body and every objective's value.
void measure(const char* what, const std::string& text) {
  core::ModelInstance instance;
  instance.eval(text);
  core::FlatModel& model = instance.model();
  double v = 0.5;
  for (const auto& [name, var] : model.variables()) {
    var->setValue(v);
    v = v < 2 ? v + 0.25 : 0.5;
  }
  const size_t reads = model.constraints().size() + model.objectives().size();
  double sum = 0;
  double best = 1e300;
  for (int pass = 0; pass < kPasses; ++pass) {
    qarn_bench::Stopwatch watch;
    for (const auto& [name, cons] : model.constraints()) sum += cons->bodyValue();
    for (const auto& [name, obj] : model.objectives()) sum += obj->value();
    best = std::min(best, watch.seconds());
  }
  std::printf("%-34s best pass %8.4f s  %8.1f ns/read  (%zu reads a pass, sum %.6g)\n", what, best,
              best * 1e9 / static_cast<double>(reads), reads, sum);
  std::fflush(stdout);
}

// 10^4 rows stay in the cache, where the cost of the sum itself shows.
std::string linearRows(int64_t n) {
  const std::string range = "1.." + std::to_string(n);
  return "param a{i in " + range + ", j in 1..5} := (i * 7 + j * 13) mod 10 + 1;" + "var x{i in " +
         range + ", j in 1..5} >= 0;" + "subto c {i in " + range +
         "}: sum {j in 1..5} a[i, j] * x[i, j] <= 100;";
}

}  // namespace

int main() {
  for (int64_t n : {10000, 100000}) {
    const std::string what = std::to_string(n) + " linear rows of 5 terms";
    qarn_bench::figuresFromChild<int>([&] {
      measure(what.c_str(), linearRows(n));
      return 0;
    });
  }
  qarn_bench::figuresFromChild<int>([] {
    measure("10^5 rows with exp and a power",
            "var x{i in 1..100000} >= 0; var y{i in 1..100000} >= 0;"
            "subto c {i in 1..100000}: exp(x[i]) + (x[i] + y[i])^3 + 2*y[i] <= 100;");
    return 0;
  });
  qarn_bench::figuresFromChild<int>([] {
    measure("objective of 10^6 terms",
            "var x{i in 1..1000000} >= 0;"
            "minimize o: sum {i in 1..1000000} (i mod 7 + 1) * x[i] + 5;");
    return 0;
  });
  return 0;
}
