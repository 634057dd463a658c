// Scripts checked for meaning: each model runs in QARN and its script runs
// on the test stand-in for Pyomo (shim/); with every variable at the same
// point on both sides, the two models must agree on their variables (count,
// bounds, domain), the objective value and every constraint's slack, in
// creation order.
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <map>

#include "PyomoFixture.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "interp/ConstraintRegistry.h"

namespace pyomo_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// What the script's model holds at the point.
struct ScriptModel {
  struct Variable {
    double lower;
    double upper;
    std::string domain;
  };
  std::map<std::string, Variable> variables;
  std::vector<double> objectives;
  std::vector<double> slacks;
};

std::vector<std::string> splitAt(const std::string& line, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : line) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

ScriptModel parseReport(const std::string& text) {
  ScriptModel model;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = splitAt(line, '|');
    if (f[0] == "var" && f.size() == 5) {
      model.variables[f[1]] = {std::strtod(f[2].c_str(), nullptr),
                               std::strtod(f[3].c_str(), nullptr), f[4]};
    } else if (f[0] == "obj" && f.size() == 2) {
      model.objectives.push_back(std::strtod(f[1].c_str(), nullptr));
    } else if (f[0] == "con" && f.size() == 2) {
      model.slacks.push_back(std::strtod(f[1].c_str(), nullptr));
    } else {
      ADD_FAILURE() << "unexpected report line: " << line;
    }
  }
  return model;
}

// QARN keeps infinite bounds as the largest double.
double boundOf(double value) {
  if (value >= core::kInfinity) return kInf;
  if (value <= -core::kInfinity) return -kInf;
  return value;
}

const char* domainOf(int32_t varClass) {
  if (varClass == core::kBinary) return "Binary";
  if (varClass == core::kInteger) return "Integers";
  return "Reals";
}

// A row's slack as Pyomo defines it: the smaller distance to a finite bound.
double slackOf(const core::Cons& row) {
  const double body = row.bodyValue();
  switch (row.boundKind()) {
    case core::kLowerOnly:
      return body - row.lower();
    case core::kUpperOnly:
      return row.upper() - body;
    case core::kRangeBounds:
    case core::kEqualBounds:
      return std::min(body - row.lower(), row.upper() - body);
    default:
      return kInf;
  }
}

void expectNear(double expected, double actual, const std::string& what) {
  if (std::isinf(expected) || std::isinf(actual)) {
    EXPECT_EQ(expected, actual) << what;
    return;
  }
  EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

class MeaningTest : public PyomoTest {
 protected:
  void expectSameModel(const std::string& text) {
    model().eval(text);
    const std::string script = readFile(path("script.py"));
    scripts_.push_back(script);
    ASSERT_EQ(script.find("not translated"), std::string::npos) << script;

    // The point: a different value for each variable, negative ones too.
    std::string point;
    int32_t k = 0;
    for (const auto& [name, var] : model().model().variables()) {
      const double value = 0.75 * (k % 7) - 1.5 + 0.125 * k;
      var->setValue(value);
      point += name + "|" + fmt::format("{:.17g}", value) + "\n";
      ++k;
    }
    writeFile(path("point.txt"), point);
    const std::string command =
        std::string(QARN_PYTHON) + " -B " + shellQuoted(shimDir() / "meaning_check.py") + " " +
        shellQuoted(path("script.py")) + " " + shellQuoted(path("point.txt")) + " " +
        shellQuoted(path("report.txt")) + " >" + shellQuoted(path("check.err")) + " 2>&1";
    ASSERT_EQ(runCommand(command), 0) << readFile(path("check.err")) << "\n" << script;
    const ScriptModel pyomo = parseReport(readFile(path("report.txt")));

    const core::VarMap& variables = model().model().variables();
    EXPECT_EQ(pyomo.variables.size(), variables.size());
    for (const auto& [name, var] : variables) {
      auto found = pyomo.variables.find(name);
      if (found == pyomo.variables.end()) {
        ADD_FAILURE() << "the script has no variable " << name;
        continue;
      }
      expectNear(boundOf(var->lower()), found->second.lower, "lower bound of " + name);
      expectNear(boundOf(var->upper()), found->second.upper, "upper bound of " + name);
      EXPECT_EQ(found->second.domain, domainOf(var->varClass())) << name;
    }

    const core::ObjMap& objectives = model().model().objectives();
    ASSERT_EQ(pyomo.objectives.size(), objectives.size());
    if (!objectives.empty()) {
      const core::Obj& objective = *objectives.begin()->second;
      expectNear(objective.value() + objective.constant(), pyomo.objectives.front(), "objective");
    }

    const core::ConstraintRegistry& rows = model().constraints();
    ASSERT_EQ(pyomo.slacks.size(), rows.count());
    for (uint64_t n = 1; n <= rows.count(); ++n) {
      const core::ConsPtr row = rows.find(static_cast<int64_t>(n));
      expectNear(slackOf(*row), pyomo.slacks[n - 1], "slack of " + row->name());
    }
  }
};

TEST_F(MeaningTest, TransportModelWithTableDataAndConditions) {
  expectSameModel(
      "set S := {\"s1\", \"s2\"}; set D := {\"d1\", \"d2\", \"d3\"};"
      "param supply[S] := \"s1\": 30, \"s2\": 25;"
      "param demand[D] := \"d1\": 10, \"d2\": 20, \"d3\": 15;"
      "param cost[S,D] := | \"d1\", \"d2\", \"d3\" | |\"s1\"| 2, 4, 5 | |\"s2\"| 3, 1, 7 |;"
      "var ship[s in S, d in D] >= 0 <= supply[s];"
      "minimize total: sum {s in S, d in D with cost[s,d] < 7} cost[s,d] * ship[s,d];"
      "subto supplied: forall {s in S} sum {d in D} ship[s,d] <= supply[s];"
      "subto met: forall {d in D with demand[d] > 10} sum {s in S} ship[s,d] >= demand[d];"
      "subto forall {s in S, d in D with cost[s,d] >= 5} ship[s,d] - 2 * ship[s,\"d2\"] <= 0;");
}

TEST_F(MeaningTest, IntegerAndBinaryVariablesWithRangesWrittenBothWays) {
  expectSameModel(
      "set I := {1, 2, 3}; set K := 1 .. 3; set N[K] := 1: {2, 3}, 2: {3}, 3: {1};"
      "param c[k in K] := 3 * k - 1;"
      "var n[I] integer >= 0 <= 10; var b[I] binary; var w >= -5;"
      "subto near: forall {k in K} sum {j in N[k]} n[j] - c[k] * b[k] <= 12;"
      "subto up: forall {i in I} 1 <= n[i] + b[i] <= 8;"
      "subto down: 9 >= w + n[1] >= 2;"
      "subto link: forall {i in I} n[i] <= 10 * b[i];"
      "subto fix: w + b[1] == 3;"
      "subto w + n[2] >= -1;"
      "subto w - n[3] <= 4;"
      "maximize m: sum {i in I} (2 * n[i] - b[i]) + sum {k in K} c[k] * n[k] + w;");
}

TEST_F(MeaningTest, ParenthesisedCoefficientsAndDivisionByConstants) {
  expectSameModel(
      "param p := <> 2; param q := <> 3; set J := {1, 2};"
      "var x[J]; var y; var z <= 4;"
      "subto a: (p + q) * x[1] - x[2] / 4 <= 10;"
      "subto b: y / (p * q) + -(x[1] - x[2]) >= -3;"
      "subto c: 2 * (y + z) - (x[1] - z) / 2 == 1 - p;"
      "subto d: x[1] * (p - (q - 4)) + z / p / q >= p - q - 1;"
      "minimize o: p * y - q / 2 * z + x[1] / p + 7;");
}

// Names bound by assignment have no component: their values stand in place.
TEST_F(MeaningTest, NamedExpressionsAndValuesBoundByAssignment) {
  expectSameModel(
      "var x >= 1 <= 3; var y >= 0 <= 2;"
      "e1 = x + 2*y;"
      "minimize obj: e1 - x;"
      "subto c1: x + y >= 2;");
  resetModel();
  expectSameModel(
      "set I := {1, 2, 3}; param a := 3; b = a * 2; S = {1, 3};"
      "var x >= 1 <= 3; var y >= 0 <= 2; var z[I] >= 0 <= b;"
      "e1 = x + 2*y; e2 = sum {i in S} z[i]; e3 = e1 - e2 / b;"
      "maximize obj: e3 + a * y;"
      "subto c1: e2 + b * y <= a + 10;"
      "subto c2: forall {i in S} z[i] - e1 <= b;"
      "subto c3: -e3 <= x;");
}

}  // namespace
}  // namespace pyomo_test
