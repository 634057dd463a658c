// Scripts checked for meaning: each model runs in QARN, and its script runs
// whole in Pyomo (real Pyomo when QARN_PEER_PYOMO names its folder, the
// stand-in otherwise; all cases in one Python run). With every variable at
// the same point on both sides, the two models must agree on their
// variables (bounds, domain), the objective value, every row's distance to
// its bounds in creation order, and the members of every set; where the
// model solves, the script's own solve must reach QARN's optimum.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "PyomoFixture.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "interp/ConstraintRegistry.h"
#include "interp/SymbolRegistry.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace pyomo_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A model and what its script must do in Pyomo.
struct ModelCase {
  const char* label;  // also the case's folder
  const char* text;
  // Run after `text`, which may then fail partway as a modeller's statement can.
  const char* after = nullptr;
  bool solves = false;  // false: compared at the point only (unbounded, ...)
  // The script as a modeller edits it before running it: `editFrom` replaced by `editTo`.
  const char* editFrom = nullptr;
  const char* editTo = nullptr;
  // The message the script must stop with, instead of building the model.
  const char* stop = nullptr;
  // As QARN runs by default, a relation in one variable moves the variable's
  // bound; otherwise it stays a row, as it is in the script.
  bool boundsFromRows = false;
};

using Report = std::multimap<std::string, std::vector<std::string>>;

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

std::string numberText(double x) {
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  return fmt::format("{:.17g}", x);
}

// A set member as the report writes it: components separated by commas,
// whole numbers without a fraction.
std::string memberText(const core::Tuple& member) {
  std::string text;
  for (size_t i = 0; i < member.size(); ++i) {
    if (i > 0) text += ",";
    const core::Elem& elem = *member[i];
    if (elem.isNumber()) {
      const double x = elem.asNumber();
      text += x == std::floor(x) && std::fabs(x) < 1e15 ? fmt::format("{}", int64_t(x))
                                                        : fmt::format("{}", x);
    } else {
      text += elem.toString(false);
    }
  }
  return text;
}

std::string membersText(const core::Set& set) {
  std::string text;
  core::forEachMember(set, nullptr, [&](const core::TuplePtr& member) {
    if (!text.empty()) text += " ";
    text += memberText(*member);
  });
  return text;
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

// A row's distances to its lower and upper bounds (infinite where it has none).
std::pair<double, double> distances(const core::Cons& row) {
  const double body = row.bodyValue();
  const core::BoundKind kind = row.boundKind();
  const bool lower =
      kind == core::kLowerOnly || kind == core::kRangeBounds || kind == core::kEqualBounds;
  const bool upper =
      kind == core::kUpperOnly || kind == core::kRangeBounds || kind == core::kEqualBounds;
  return {lower ? body - row.lower() : kInf, upper ? row.upper() - body : kInf};
}

// Fields agree when equal, or both numbers within a relative 1e-9.
bool sameField(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA);
  const double y = std::strtod(b.c_str(), &endB);
  if (a.empty() || b.empty() || *endA != '\0' || *endB != '\0') return false;
  if (std::isinf(x) || std::isinf(y)) return x == y;
  return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
}

Report parseReport(const std::string& text) {
  Report report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields = splitAt(line, '|');
    const std::string kind = fields.front();
    fields.erase(fields.begin());
    report.emplace(kind, std::move(fields));
  }
  return report;
}

std::string joined(const std::vector<std::string>& fields) { return core::joinTexts(fields, "|"); }

// Compares the lines of one kind in order; variables are compared sorted.
void expectSameLines(const Report& expected, const Report& actual, const std::string& kind,
                     const std::string& label) {
  std::vector<std::vector<std::string>> want;
  std::vector<std::vector<std::string>> got;
  for (auto [it, end] = expected.equal_range(kind); it != end; ++it) want.push_back(it->second);
  for (auto [it, end] = actual.equal_range(kind); it != end; ++it) got.push_back(it->second);
  if (kind == "var") {
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
  }
  ASSERT_EQ(want.size(), got.size()) << label << ": number of " << kind << " lines";
  for (size_t i = 0; i < want.size(); ++i) {
    const bool same = want[i].size() == got[i].size() &&
                      std::equal(want[i].begin(), want[i].end(), got[i].begin(), sameField);
    EXPECT_TRUE(same) << label << ": " << kind << " QARN " << joined(want[i]) << ", script "
                      << joined(got[i]);
  }
}

class MeaningTest : public PyomoTest {
 protected:
  struct Prepared {
    const ModelCase* model;
    fs::path dir;
    Report expected;
    double optimum = 0;
  };

  // Runs each case in QARN, then every script in one Pyomo run, and compares.
  void expectSameModels(const std::vector<ModelCase>& cases) {
    std::vector<Prepared> prepared;
    std::vector<fs::path> dirs;
    for (const ModelCase& c : cases) {
      prepared.push_back(prepare(c));
      dirs.push_back(prepared.back().dir);
    }
    const PyomoPeer peer = pyomoPeer();
    ASSERT_EQ(runModelReport(peer, dirs, dir_ / "report.log"), 0) << readFile(dir_ / "report.log");
    for (const Prepared& p : prepared) {
      const std::string script = readFile(p.dir / "script.py");
      const Report actual = parseReport(readFile(p.dir / "report.txt"));
      const auto stop = actual.find("error");
      if (p.model->stop != nullptr) {
        EXPECT_EQ(stop == actual.end() ? "<ran>" : joined(stop->second), p.model->stop)
            << p.model->label << "\n"
            << script;
        continue;
      }
      if (stop != actual.end()) {
        ADD_FAILURE() << p.model->label << ": the script stopped: " << joined(stop->second) << "\n"
                      << script;
        continue;
      }
      for (const char* kind : {"var", "obj", "con", "set", "noset"})
        expectSameLines(p.expected, actual, kind, p.model->label);
      if (!p.model->solves || !peer.real) continue;
      const auto solved = actual.find("solve");
      ASSERT_NE(solved, actual.end()) << p.model->label;
      const std::vector<std::string>& solve = solved->second;
      ASSERT_EQ(solve.size(), 2u) << p.model->label << ": " << joined(solve);
      EXPECT_EQ(solve[0], "optimal") << p.model->label;
      EXPECT_TRUE(sameField(numberText(p.optimum), solve[1]))
          << p.model->label << ": QARN's optimum " << p.optimum << ", the script's " << solve[1];
    }
  }

 private:
  Prepared prepare(const ModelCase& c) {
    Prepared p{&c, dir_ / c.label, {}, 0};
    fs::create_directories(p.dir);
    core::ModelInstance qarn((p.dir / "m").string());
    qarn.setOption("pygen", "on");
    qarn.setOption("output", (p.dir / "script.py").string());
    qarn.setOption("solver_path", QARN_STANDIN_DIR);
    qarn.setOption("solver", "palvion");
    qarn.setOption("solver_output", "0");
    if (!c.boundsFromRows) qarn.setOption("presolve", "0");
    if (c.after == nullptr) {
      qarn.eval(c.text);
    } else {
      try {
        qarn.eval(c.text);
      } catch (const core::Exception&) {
      }
      qarn.eval(c.after);
    }
    std::string script = readFile(p.dir / "script.py");
    scripts_.push_back(script);
    if (c.editFrom != nullptr) {
      core::pyomoReplaceFirst(script, c.editFrom, c.editTo);
      writeFile(p.dir / "script.py", script);
    }
    const core::PyomoGen& gen = qarn.parser().pyomoGen();
    // Objectives in declaration order, as the script declares them.
    std::vector<core::ObjPtr> objectives;
    for (const auto& [name, objective] : qarn.model().objectives()) objectives.push_back(objective);
    std::sort(objectives.begin(), objectives.end(),
              [](const core::ObjPtr& a, const core::ObjPtr& b) { return a->index() < b->index(); });
    if (c.solves && !objectives.empty()) {
      qarn_test::captureStdout([&] { qarn.solve(); });
      const core::Obj& solved = *qarn.model().solvedObjective();
      p.optimum = solved.value();
    }

    // The point: a different value for each variable, negative ones too.
    std::string request;
    int32_t k = 0;
    for (const auto& [name, var] : qarn.model().variables()) {
      const double value = 0.75 * (k % 7) - 1.5 + 0.125 * k;
      ++k;
      var->setValue(value);
      const size_t at = name.find("@@");
      const std::string inScript =
          gen.scriptName(name.substr(0, at)) + (at == std::string::npos ? "" : name.substr(at));
      request += "var|" + inScript + "|" + numberText(value) + "\n";
      p.expected.emplace("var", std::vector<std::string>{
                                    inScript, numberText(boundOf(var->lower())),
                                    numberText(boundOf(var->upper())), domainOf(var->varClass())});
    }
    for (const core::ObjPtr& objective : objectives)
      p.expected.emplace("obj", std::vector<std::string>{numberText(objective->value())});
    const core::ConstraintRegistry& rows = qarn.constraints();
    for (uint64_t n = 1; n <= rows.count(); ++n) {
      const auto [lower, upper] = distances(*rows.find(static_cast<int64_t>(n)));
      p.expected.emplace("con", std::vector<std::string>{numberText(lower), numberText(upper)});
    }
    for (const auto& [name, symbol] : qarn.symbols().symbols()) {
      const std::string inScript = gen.scriptName(name);
      if (!symbol->isKind(core::SymbolKind::Set) || inScript.empty()) continue;
      request += "set|" + inScript + "\n";
      // The model holds every entry of a key given twice and uses the first.
      std::set<std::string> keys;
      for (const core::EntryPtr& entry : symbol->entries()) {
        if (!keys.insert(memberText(entry->key())).second) continue;
        p.expected.emplace("set", std::vector<std::string>{inScript, memberText(entry->key()),
                                                           membersText(*entry->asSet())});
      }
    }
    writeFile(p.dir / "request.txt", request);
    return p;
  }
};

// A chain of set operations long enough for the script to write it as one
// call; its sets stay small, where the model finds members by its rule.
std::string longSetChainModel() {
  std::string sets = "{0.3, 0.7}";
  for (int i = 1; i <= 120; ++i)
    sets += i % 2 ? " union {" + std::to_string(i) + "}" : " - {" + std::to_string(i - 1) + "}";
  return "param s := 0.1 + 0.2; set T := " + sets + " union {s} union {9}; var x >= 0 <= 1;"
         "maximize o: sum {t in T} t * x;";
}

TEST_F(MeaningTest, ScriptsBuildTheModelAndReachItsOptimum) {
  const std::string longSetChain = longSetChainModel();
  expectSameModels({
      {.label = "transport",
       .text =
           "set S := {\"s1\", \"s2\"}; set D := {\"d1\", \"d2\", \"d3\"};"
           "param supply[S] := \"s1\": 30, \"s2\": 25;"
           "param demand[D] := \"d1\": 10, \"d2\": 20, \"d3\": 15;"
           "param cost[S,D] := | \"d1\", \"d2\", \"d3\" | |\"s1\"| 2, 4, 5 | |\"s2\"| 3, 1, 7 |;"
           "var ship[s in S, d in D] >= 0 <= supply[s];"
           "minimize total: sum {s in S, d in D with cost[s,d] < 7} cost[s,d] * ship[s,d];"
           "subto supplied: forall {s in S} sum {d in D} ship[s,d] <= supply[s];"
           "subto met: forall {d in D with demand[d] > 10} sum {s in S} ship[s,d] >= demand[d];"
           "subto forall {s in S, d in D with cost[s,d] >= 5} ship[s,d] - 2 * ship[s,\"d2\"] <= 0;",
       .solves = true},
      {.label = "integers_and_ranges",
       .text = "set I := {1, 2, 3}; set K := 1 .. 3; set N[K] := 1: {2, 3}, 2: {3}, 3: {1};"
               "param c[k in K] := 3 * k - 1;"
               "var n[I] integer >= 0 <= 10; var b[I] binary; var w >= -5 <= 20;"
               "subto near: forall {k in K} sum {j in N[k]} n[j] - c[k] * b[k] <= 12;"
               "subto up: forall {i in I} 1 <= n[i] + b[i] <= 8;"
               "subto down: 9 >= w + n[1] >= 2;"
               "subto link: forall {i in I} n[i] <= 10 * b[i];"
               "subto fix: w + b[1] == 3;"
               "subto w + n[2] >= -1;"
               "subto w - n[3] <= 4;"
               "maximize m: sum {i in I} (2 * n[i] - b[i]) + sum {k in K} c[k] * n[k] + w;",
       .solves = true},
      {.label = "parenthesised_coefficients",
       .text = "param p := <> 2; param q := <> 3; set J := {1, 2};"
               "var x[J]; var y; var z <= 4;"
               "subto a: (p + q) * x[1] - x[2] / 4 <= 10;"
               "subto b: y / (p * q) + -(x[1] - x[2]) >= -3;"
               "subto c: 2 * (y + z) - (x[1] - z) / 2 == 1 - p;"
               "subto d: x[1] * (p - (q - 4)) + z / p / q >= p - q - 1;"
               "minimize o: p * y - q / 2 * z + x[1] / p + 7;"},
      // Names bound by assignment have no component: their values stand in place.
      {.label = "named_expression",
       .text = "var x >= 1 <= 3; var y >= 0 <= 2; e1 = x + 2*y;"
               "minimize obj: e1 - x; subto c1: x + y >= 2;",
       .solves = true},
      {.label = "assigned_values",
       .text = "set I := {1, 2, 3}; param a := 3; b = a * 2; S = {1, 3};"
               "var x >= 1 <= 3; var y >= 0 <= 2; var z[I] >= 0 <= b;"
               "e1 = x + 2*y; e2 = sum {i in S} z[i]; e3 = e1 - e2 / b;"
               "maximize obj: e3 + a * y;"
               "subto c1: e2 + b * y <= a + 10;"
               "subto c2: forall {i in S} z[i] - e1 <= b;"
               "subto c3: -e3 <= x;",
       .solves = true},
      // Every number reads back as the same double; infinite data is the
      // script's infinity.
      {.label = "numbers",
       .text = "set I := {1, 2}; param cost := 1234.5678; param need := 1000000.5;"
               "param cap[I] := 1: 1e400, 2: 0.1;"
               "var x >= 0 <= 2000000; var y[i in I] >= 0 <= cap[i];"
               "minimize o: cost * x - y[2]; subto c: x >= need;",
       .solves = true},
      // Ranges keep QARN's members and order for every sign of the step,
      // with ends written out or taken from a parameter.
      {.label = "ranges",
       .text = "param n := <> 3; set T := 3..1; set U := {2 .. 6 by -2}; set F := 3 to 1;"
               "set D := {5 to 1 by -2}; set R := n..1; set Q := {1 to n by 2};"
               "set P := {n to 1}; set O := {n .. 3 by 0};"
               "var x[T] >= 0 <= 1; var z[U] >= 0 <= 2;"
               "maximize o: sum {t in T} t * x[t] + sum {u in U} z[u] + sum {r in R} x[r];"
               "subto c: forall {t in T} forall {d in D with d > t} x[t] <= 1 - z[2];",
       .solves = true},
      // A member whose sums are all empty holds no variable: no row.
      {.label = "empty_sums",
       .text = "set T := {1, 2, 3}; var x[T] >= 0 <= 5;"
               "subto before{t in T}: sum {s in T with s < t} x[s] <= 4;"
               "subto within{t in T}: 0 <= sum {s in T with s > t} (x[s] - x[t]) <= 7;"
               "maximize o: sum {t in T} x[t];",
       .solves = true},
      {.label = "set_entries_for_some_members",
       .text = "set I := {1, 2, 3}; set S[I] := 1: {2, 3}, 3: {1}; var x[I] >= 0 <= 1;"
               "maximize o: sum {j in S[1]} x[j] + sum {j in S[3]} 2 * x[j];",
       .solves = true},
      {.label = "names_pyomo_takes",
       .text = "set items := {1, 2, 3}; set items_ := {4};"
               "param values[items] := 1: 10, 2: 13, 3: 7;"
               "param weight[items] := 1: 4, 2: 6, 3: 3; param model := <> 9;"
               "var keys[items] binary; var lambda >= 0 <= 1;"
               "maximize name: sum {i in items} values[i] * keys[i] + lambda;"
               "subto type: sum {i in items} weight[i] * keys[i] <= model;"
               "subto display: forall {i in items_} lambda <= i;",
       .solves = true},
      {.label = "set_literals_and_operators",
       .text =
           "set A := {1, 2} union {3}; set B := {1, 2, 3} - {2}; set C := {3, 1, 2} inter {2, 3};"
           "set D := {1, 2} symdiff {2, 4}; set E := {1, 2} * {3}; set G := A - {1} union 5..4;"
           "var x[A union D] >= 0 <= 1;"
           "maximize o: sum {i in B} x[i] + sum {i in C} x[i] + sum {<i, j> in E} x[i];",
       .solves = true},
      // Loop and comprehension names that Python or the script uses are renamed.
      {.label = "index_names_python_uses",
       .text = "set I := {1, 2, 3}; param n := 3; var x[I] >= 0 <= 5;"
               "subto c{range in I}: x[range] <= 4;"
               "subto d: sum {i in 1..3} x[i] <= 10;"
               "subto e{tuple in I}: x[tuple] >= 0;"
               "subto f{isinstance in I}: x[isinstance] <= 5;"
               "subto g{type in I}: x[type] <= 5;"
               "subto h{list in I}: x[list] <= 5;"
               "subto k{int in I}: x[int] <= 5;"
               "param t[I,I] := | 1, 2, 3 | |1| 1, 2, 3 | |2| 4, 5, 6 | |3| 7, 8, 9 |;"
               "set R := 1 .. n;"
               "subto m: sum {range in I with range in 2..3} x[range] <= 6;"
               "subto q{model in R}: x[model] <= t[model, 3];"
               "maximize o: sum {i in I} x[i];",
       .solves = true},
      {.label = "name_with_two_underscores",
       .text = "set __S := {1, 2}; var x[__S] >= 0 <= 1;"
               "maximize o: sum {s in __S} s * x[s];",
       .solves = true},
      // The script solves for the objective QARN's solve uses.
      {.label = "several_objectives",
       .text = "set I := {1, 2, 3}; var x[I] >= 0 <= 5;"
               "subto c: sum {i in I} x[i] <= 7;"
               "maximize profit: sum {i in I} i * x[i];"
               "minimize cost: sum {i in I} x[i];",
       .solves = true},
      // The largest double is a number like any other.
      {.label = "largest_finite_number",
       .text = "set I := {1, 2}; param big[I] := 1: 1.7976931348623157e308, 2: 3;"
               "var x[I] >= 0; subto c{i in I}: x[i] <= big[i] / 1e300;"
               "maximize o: sum {i in I} x[i];",
       .solves = true},
      // A key given twice: the first entry holds, in entry lists and tables.
      {.label = "key_given_twice",
       .text = "set I := {1, 2}; param p[I] := 1: 3, 2: 5, 1: 4;"
               "param q[I] := 3 - 2: 1, 2: 5, 1: 2;"
               "set S[I] := 1: {1}, 2: {2}, 1: {1, 2};"
               "param t[I,I] := | 1, 2 | |1| 1, 2 | |2| 3, 4 | |1| 5, 6 |;"
               "var x[I] >= 0 <= 10;"
               "subto c{i in I}: sum {j in S[i]} x[j] <= p[i];"
               "subto d: x[1] <= q[1] + 1;"
               "maximize o: sum {i in I} t[i,1] * x[i];",
       .solves = true},
      // Numbers compare as in the model: equal when both are 0, or neither is
      // and they differ by less than 1e-15, at every magnitude.
      {.label = "numbers_compared_as_the_model_does",
       .text = "set I := {1, 2}; param p[I] := 1: 0.3, 2: 0.7; param s := 0.1 + 0.2;"
               "var x[I] >= 0 <= 1; var y[i in I with p[i] == s] >= 0 <= 1;"
               "subto below{i in I with p[i] < s}: x[i] <= 0;"
               "subto apart: forall {i in I with p[i] != s} x[i] <= 0.5;"
               "set J := {1, 2, 3, 4};"
               "param t[J] := 1: 1e-16, 2: 10000000000.000002, 3: 1000000000000000.1, 4: 1e-300;"
               "param u[J] := 1: 2e-16, 2: 1e10, 3: 1e15, 4: 0;"
               "var w[j in J with t[j] == u[j]] >= 0 <= 1;"
               "subto above{j in J with t[j] > u[j]}: w[1] <= j;"
               "maximize o: sum {i in I with p[i] >= s} x[i] + sum {i in I with p[i] <= s} y[i]"
               " + sum {j in J with t[j] <= u[j]} w[1];",
       .solves = true},
      // Set literals, operations and membership tests by the same rule.
      {.label = "sets_by_the_models_equality",
       .text = "param s := 0.1 + 0.2; set S := {0.3, s, 0.7}; set T := {0.3} union {s};"
               "set D := {0.7, s} - {0.3}; set E := {s, 2} inter {0.3, 2};"
               "set F := {1, 1e-16} symdiff {2e-16, 3};"
               "var y >= 0 <= 1; var z >= 0 <= 1;"
               "subto c: sum {i in T} z + sum {i in D} y <= 1.5;"
               "maximize o: sum {i in S} y + sum {i in S with s in {0.3}} z"
               " + sum {i in E} z + sum {i in F} y;",
       .solves = true},
      {.label = "long_set_chain", .text = longSetChain.c_str(), .solves = true},
      // A row in one variable moves its bound: a statement that fails after
      // it takes the bound back, and the script, which lacks it, is complete.
      {.label = "statement_failing_after_moving_a_bound",
       .text = "set T := {2, 1}; var x[T] >= 0 <= 5;\n"
               "subto c{t in T}: sum {s in T with s < t} x[s] >= 1;",
       .after = "minimize o: x[1] + x[2];",
       .solves = true,
       .boundsFromRows = true},
      // A table followed by entries: the first value of a key holds.
      {.label = "table_followed_by_entries",
       .text = "set I := {1, 2}; set C := {\"a\", \"b\"};"
               "param p[I, C] := | \"a\", \"b\" | |1| 1, 2 |, (2, \"a\"): 5, (1, \"a\"): 9 default 3;"
               "var x[I, C] >= 0 <= 1;"
               "maximize o: sum {i in I, c in C} p[i, c] * x[i, c];",
       .solves = true},
      // Computed entries among written ones, after a table too.
      {.label = "entries_computed_among_written_ones",
       .text = "set I := {1, 2, 3, 4}; set C := {\"a\", \"b\"};"
               "param p[I] := 1: 2 + 2, 2: 5, 1: 9, 3: 2 * 3, 4: 7 - 1;"
               "param q[I, C] := | \"a\" | |1| 1 |, (2, \"a\"): 2 * 2, (1, \"a\"): 9, (3, \"b\"): 8"
               " default 3;"
               "var x[I, C] >= 0 <= 1;"
               "maximize o: sum {i in I, c in C} (p[i] - q[i, c]) * x[i, c];",
       .solves = true},
      // Keys next to each other are different members, on every form of
      // data; -0 is the key 0. (Variables are not indexed by near numbers:
      // their names would show both as the same.)
      {.label = "near_keys_are_different_members",
       .text = "set I := {0.3, 0.30000000000000004, 0.7}; set K := {1, 2};"
               "param p[I] := 0.30000000000000004: 2, 0.7: 3 default 1;"
               "param c[I * K] := 0.1 + 0.2, 1: 5, 0.3, 2: 6 default 0;"
               "param m[I, K] := | 1, 2 | |0.30000000000000004| 7, 8 | |0.7| 9, 10 | default 0;"
               "set S[I] := 0.30000000000000004: {1, 2}, 0.7: {2};"
               "set Z := {-0, 0, 1}; param z[Z] := -0: 4, 1: 5;"
               "var x[K] >= 0 <= 10; var y[Z] >= 0 <= 1;"
               "maximize o: sum {i in I, k in K} (p[i] + c[i, k] + m[i, k]) * k * x[k]"
               " + sum {k in S[0.1 + 0.2]} x[k] + sum {j in Z} z[j] * y[j];"
               "subto cap: sum {k in K} x[k] <= 4;",
       .solves = true},
      // Statements the script holds no text for are listed, with their names and lines.
      {.label = "statements_without_text",
       .text = "var x >= 0 <= 1;\nvar w in {1, 3, 5};\nset T := 1: {2, 3}, 2: {1};\n"
               "param : K : p q :=\n1 2 3\n2 4 5\n;\nvar z1, z2 >= 0;\nmaximize o: x;",
       .stop = "not solved: this script lacks statements of the model:\\n"
               "  w (line 2): instruction i_newsym_mulval_var\\n"
               "  T (line 3): set given by entries without an index set\\n"
               "  K, p, q (line 4): instruction i_newsym_parm_group\\n"
               "  z1, z2 (line 8): instruction i_newsym_ndvar\\n"
               "complete it by hand and set run_incomplete_script = True at its top"},
      // A statement that fails partway leaves none of its rows, as the
      // script leaves none of its text.
      {.label = "statement_failing_partway",
       .text = "set T := {3, 2, 1}; var x[T] >= 0 <= 5;\n"
               "subto c{t in T}: sum {s in T with s < t} x[s] >= 1;",
       .after = "minimize o: x[1] + x[2] + x[3];",
       .solves = true},
      // A script that lacks statements stops before it solves, listing them;
      // a modeller who completes it by hand sets the switch and it solves.
      {.label = "incomplete",
       .text = "var x >= 0 <= 4; var n integer >= 0 <= 5;\nminimize o: x^2 + n;\n"
               "subto c: x + n >= 1;\nsubto d: n != 2;",
       .stop = "not solved: this script lacks statements of the model:\\n"
               "  o (line 2): instruction i_term_power\\n  d (line 4): relation !=\\n"
               "complete it by hand and set run_incomplete_script = True at its top"},
      {.label = "completed_by_hand",
       .text = "set I := {1, 2}; param c[I] := 7 mod 2; var x[I] >= 0 <= 3;"
               "maximize o: x[1] + x[2]; subto c1: x[1] + 2 * x[2] <= 4;",
       .solves = true,
       .editFrom = "run_incomplete_script = False",
       .editTo = "run_incomplete_script = True"},
      // A row without variables that is violated stops the script, naming it.
      {.label = "violated_row",
       .text = "set T := {1, 2}; var x[T] >= 0 <= 5;"
               "subto before{t in T}: sum {s in T with s < t} x[s] <= 4;",
       .editFrom = "inst = model.create_instance()",
       .editTo = "add_row(model.before, sum([]) >= 1, 1)\ninst = model.create_instance()",
       .stop = "row before[1] holds no variable and is violated"},
  });
}

}  // namespace
}  // namespace pyomo_test
