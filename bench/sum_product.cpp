// The sum-product path against the plain path: a two-index parameter over
// 200 x 200 defined as a sum over 200 members of a product of two parameters.
// The plain variant differs only by "+ 0" after the sum, which the
// recogniser does not accept.
#include <cmath>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "instance/ModelInstance.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace {

using qarn_bench::Stopwatch;

double timeStatement(core::ModelInstance& model, const std::string& text) {
  Stopwatch clock;
  model.eval(text);
  return clock.seconds();
}

}  // namespace

int main() {
  const int n = 200;
  const std::string range = "1.." + std::to_string(n);
  core::ModelInstance model;
  model.eval("set K := {" + range + "};"
             "param A{i in " + range + ", k in K} := 1 / (i + 2 * k + 0.5);"
             "param B{k in K, j in " + range + "} := (k - j) / (j + 0.25);");
  const double fast = timeStatement(
      model, "param P{i in " + range + ", j in " + range + "} := sum {k in K} A[i, k] * B[k, j];");
  const double plain =
      timeStatement(model, "param Q{i in " + range + ", j in " + range +
                               "} := sum {k in K} A[i, k] * B[k, j] + 0;");
  const auto& p = model.symbols().find("P")->entries();
  const auto& q = model.symbols().find("Q")->entries();
  bool same = p.size() == q.size();
  for (size_t m = 0; same && m < p.size(); ++m) same = p[m]->asNumber() == q[m]->asNumber();
  std::printf("sum-product %d x %d over %d members: tables %.3f s, plain %.3f s, %.0fx faster, %s\n",
              n, n, n, fast, plain, plain / fast, same ? "same values" : "VALUES DIFFER");
  return same ? 0 : 1;
}
