// Releasing a model never allocates, so a model that filled memory can still
// be let go: records of every kind, their coefficient pools, symbols, sets,
// lists, defines and the code trees the model keeps.
#include <gtest/gtest.h>

#include <memory>

#include "AllocationWatch.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"

namespace core {
namespace {

constexpr const char* kEveryKindOfRecord = R"(
set P := {"a", "b"};
set M := {"x", "y", "z"};
param cost{P, M} := 1;
var ship{p in P, m in M} >= 0;
var y{1..20000} >= 0;
var z{1..50} binary;
minimize total: sum{p in P, m in M} cost[p, m] * ship[p, m];
subto c{i in 1..20000}: y[i] + sum{p in P, m in M} ship[p, m] >= i;
subto q: sum{i in 1..50} z[i] * z[i] <= 3;
subto ab: abs(y[1] - y[2]) <= 1;
subto cond: if z[3] >= 1 then z[4] <= 0 end;
subto nl: exp(sin(exp(y[1]) * y[2])) + log(y[3] + 1) <= 3;
e = y[1];
forall {i in 1..200} do { e = exp(e); }
subto chain: e <= 5;
set T := {1..10} * {1..10} * {1..5} * {1..2};
param w{T} := 2;
def f(k) = if k <= 0 then 0 else f(k - 1) + 1 end;
param A := Ones(3, 3);
var X(3, 3) >= 0;
subto t: A * X <= 1;
var a(3) >= 0 <= 10;
subto tc: a + [2; 0; -1] >= 5;
maximize tensor: [1, 1, 1] * a;
L = [[1, 2], [3, [4, 5]]];
)";

TEST(ModelReleaseTest, ReleasingAModelAllocatesNothing) {
  auto model = std::make_unique<ModelInstance>();
  model->eval(kEveryKindOfRecord);
  EXPECT_EQ(qarn_test::captureStdout([&] { model->eval("print f(30);"); }), "30\n");
  qarn_test::AllocationWatch watch;
  model.reset();
  watch.expectNone();
}

}  // namespace
}  // namespace core
