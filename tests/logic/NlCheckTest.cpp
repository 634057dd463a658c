// Models with quotients, fractions, powers and functions, written as NL:
// the strict stand-in solver accepts them, and a reader of NL files that is
// independent of the model (nlcheck where QARN_PEER_NL_SOLVERS names its
// folder, else the stand-in) gives every row body and objective at a point
// the value the model's own records give there. Random nonlinear models
// hold to it too.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../writers/MpsLpPeers.h"
#include "../writers/NlTestSupport.h"
#include "LogicFixture.h"
#include "NlParser.h"
#include "writers/SolverNames.h"

namespace core {
namespace {

// The value a reader gives: a number, "nan", "inf", or nlcheck's "error"
// for a row it cannot evaluate at the point, which counts as NaN.
double readerNumber(const std::string& word) {
  if (word == "error") return std::nan("");
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0') ADD_FAILURE() << "not a number: " << word;
  return value;
}

// What the reader gives each row ("C0", "C1", ...) and objective ("O0", ...)
// of the NL file at the point, one value a column in column order.
std::map<std::string, double> readerValues(const std::filesystem::path& nl,
                                           const std::vector<double>& point) {
  qarn_test::ScratchDir dir("nl-values");
  std::string lines;
  for (double v : point) lines += fmt::format("{:.17g}\n", v);
  qarn_test::writeText(dir / "point", lines);
  std::map<std::string, double> values;
  const char* peers = std::getenv("QARN_PEER_NL_SOLVERS");
  if (!peers || !*peers) {
    static bool told = false;
    if (!std::exchange(told, true))
      std::cout << "QARN_PEER_NL_SOLVERS is not set: the stand-in evaluates the NL files in "
                   "place of nlcheck\n";
    std::string line = lines;
    std::replace(line.begin(), line.end(), '\n', ' ');
    qarn_test::writeText(dir / "point", line + "\n");
    const qarn_test::RunResult run =
        qarn_test::runStandin({nl.string(), "eval=" + (dir / "point").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream in(run.out);
    for (std::string label, word; in >> label >> word;) values[label] = readerNumber(word);
    return values;
  }
  std::string report;
  const int status = mpslp_test::run(qarn_test::quoted(std::string(peers) + "/nlcheck") + " " +
                                         qarn_test::quoted(nl.string()) + " " +
                                         qarn_test::quoted((dir / "point").string()),
                                     report);
  EXPECT_EQ(status, 0) << report;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> words = mpslp_test::words(line);
    if (words.size() != 2) continue;
    for (const auto& [prefix, label] : {std::pair{"con", "C"}, std::pair{"obj", "O"}})
      if (words[0].rfind(prefix, 0) == 0)
        values[label + words[0].substr(3)] = readerNumber(words[1]);
  }
  return values;
}

// Writes the model as NL into `dir`, where the stand-in's strict reader must take it.
std::filesystem::path writeCheckedNl(FlatModel& model, const qarn_test::ScratchDir& dir) {
  const std::string text = qarn_test::nlText(model);
  const std::filesystem::path nl = dir / "m.nl";
  qarn_test::writeText(nl, text);
  const qarn_test::RunResult check = qarn_test::runStandin({nl.string(), "check=1"});
  EXPECT_EQ(check.exitCode, 0) << check.err << text;
  return nl;
}

// Gives the model's columns the point's values (column order), then compares
// each row's body and each objective's value with the reader's. Where the
// reader has no number the model's value is not finite either. The file
// holds an indicator row as its big-M row, with the indicator in the body:
// the row's own body is the one its indicator switches on and off.
void expectSameValuesAt(FlatModel& model, const std::filesystem::path& nl,
                        const std::vector<double>& point) {
  for (const auto& [name, var] : model.variables())
    if (var->nlPosition() >= 0) var->setValue(point.at(static_cast<size_t>(var->nlPosition())));
  std::map<std::string, double> own;
  std::set<std::string> indicatorRows;
  for (const auto& [name, cons] : model.constraints()) {
    const std::string label = "C" + std::to_string(cons->nlPosition());
    own[label] = cons->bodyValue();
    if (cons->indicatorVar()) indicatorRows.insert(label);
  }
  // The objectives in the order the NL file holds them.
  for (const auto& [name, obj] : model.objectives())
    own["O" + std::to_string(obj->index())] = obj->value();
  const std::map<std::string, double> reader = readerValues(nl, point);
  ASSERT_EQ(reader.size(), own.size());
  for (const auto& [label, value] : reader) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(own.count(label));
    if (indicatorRows.count(label)) continue;
    if (std::isfinite(value))
      EXPECT_NEAR(own[label], value, 1e-9 * std::max(1.0, std::fabs(value)));
    else if (std::isnan(value))
      EXPECT_FALSE(std::isfinite(own[label])) << own[label];
    else
      EXPECT_EQ(own[label], value);
  }
}

class NlCheckTest : public LogicTest {
 public:
  // The values at each point (values of the declared variables by name).
  void expectSameValues(const std::vector<std::map<std::string, double>>& points) {
    qarn_test::ScratchDir dir;
    const std::filesystem::path nl = writeCheckedNl(model(), dir);
    for (const auto& point : points) {
      std::vector<double> columns(point.size());
      for (const auto& [name, value] : point)
        columns.at(static_cast<size_t>(var(name).nlPosition())) = value;
      expectSameValuesAt(model(), nl, columns);
    }
    EXPECT_GE(model().constraints().size(), 1u);
  }
  // The model's own value of the row or objective `name` at the point.
  double ownValue(const std::map<std::string, double>& point, const std::string& name) {
    for (const auto& [var, value] : point) model().variables().get(var)->setValue(value);
    const ObjPtr obj = model().getObjective(name);
    return obj ? obj->value() : row(name).bodyValue();
  }
};

TEST_F(NlCheckTest, QuotientsPowersAndFunctions) {
  run("var x >= 0.5 <= 4; var y >= 0.5 <= 4;\n"
      "subto c: { y / x <= 10; 3 / (x + 1) <= 5; x^2 + y >= 0; (x + y)^3 <= 1000;"
      " exp(x + y) - x <= 100 }\n"
      "minimize o: y / x + exp(x + y) + 2;");
  expectSameValues({{{"x", 1}, {"y", 2}}, {{"x", 0.5}, {"y", 3.25}}, {{"x", 3.5}, {"y", 0.75}}});
  EXPECT_NEAR(ownValue({{"x", 0.5}, {"y", 3.25}}, "o"), 3.25 / 0.5 + std::exp(3.75) + 2, 1e-12);
  EXPECT_NEAR(ownValue({{"x", 0.5}, {"y", 3.25}}, "c_4"), 3.75 * 3.75 * 3.75, 1e-12);
}

TEST_F(NlCheckTest, Log2OfATermMatrix) {
  run("var X(2, 2) >= 1 <= 3;\n"
      "subto m: log2(X) <= 3;\n"
      "minimize o: sum(log2(X + 1));");
  const std::map<std::string, double> point = {
      {"X@@0", 1}, {"X@@1", 2}, {"X@@2", 2.5}, {"X@@3", 3}};
  expectSameValues({point, {{"X@@0", 1.5}, {"X@@1", 1.25}, {"X@@2", 3}, {"X@@3", 1}}});
  EXPECT_NEAR(ownValue(point, "o"), std::log2(2) + std::log2(3) + std::log2(3.5) + std::log2(4),
              1e-12);
  EXPECT_NEAR(ownValue(point, "m_3"), std::log2(2.5), 1e-12);
}

// What the language prints of the objective's value and the rows' bodies
// and slacks at a point set on the records.
TEST_F(NlCheckTest, TheLanguagePrintsWholeValues) {
  run("var y; var z; var x >= 0 <= 5; var w >= 0 <= 5;\n"
      "minimize o: (y - 1.5)^2 + (z + 0.5)^2 + y*z + exp(x) - 2*x + 4;\n"
      "subto c1: exp(x) + w >= 3;\n"
      "subto c2: x^2 + w <= 50;");
  for (const auto& [name, value] : {std::pair{"y", 7.0 / 3}, std::pair{"z", -5.0 / 3},
                                    std::pair{"x", std::log(3.0)}, std::pair{"w", 0.5}})
    model().variables().get(name)->setValue(value);
  EXPECT_EQ(printed("print o.val;"), fmt::format("{:g}\n", -11.0 / 6 + 3 - 2 * std::log(3.0) + 4));
  EXPECT_EQ(printed("print c1.val, \" \", c1.slack;"), "3.5 0.5\n");
  EXPECT_EQ(printed("print c2.val, \" \", c2.uslack;"),
            fmt::format("{:g} {:g}\n", std::log(3.0) * std::log(3.0) + 0.5,
                        49.5 - std::log(3.0) * std::log(3.0)));
}

// Two nonlinear objectives solved by ipopt, where QARN_PEER_NL_SOLVERS names
// its folder: the values printed are the optima, at y = 7/3, z = -5/3 and at
// x = ln 2, and the row's body is the one there.
TEST(NlValuesTest, ObjectiveValuesAfterAnIpoptSolve) {
  const char* peers = std::getenv("QARN_PEER_NL_SOLVERS");
  if (!peers || !*peers) GTEST_SKIP() << "QARN_PEER_NL_SOLVERS is not set: no ipopt to solve with";
  const struct {
    const char* model;
    const char* printed;
  } cases[] = {
      {"var y; var z; minimize o: (y - 1.5)^2 + (z + 0.5)^2 + y*z;", "-1.83333\n"},
      {"var x; minimize o: exp(x) - 2*x; subto c: exp(x) + x >= 1;", "0.613706 2.69315\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    qarn_test::ScratchDir dir;
    ModelInstance instance((dir / "m").string());
    instance.setOption("solver_path", peers);
    instance.setOption("solver", "ipopt");
    instance.setOption("solver_output", "0");
    instance.eval(c.model);
    instance.solve();
    EXPECT_EQ(qarn_test::captureStdout([&] {
                instance.eval(instance.model().constraints().empty()
                                  ? "print o.val;"
                                  : "print o.val, \" \", c.val;");
              }),
              c.printed);
  }
}

// Model text of random nonlinear expressions over x1 .. x4: sums,
// differences, products and quotients of expressions, numbers over them,
// powers and one-argument functions, nested a few levels. Every operation
// holds a variable: a part made of numbers alone could be NaN (sqrt(tan(2.5))),
// which a row refuses.
class RandomExpressions {
 public:
  explicit RandomExpressions(uint32_t seed) : random_(seed) {}

  std::string expression(int depth, bool numberLeaf = false) {
    if (depth == 0 || pick(5) == 0) return numberLeaf && pick(4) == 0 ? number() : variable();
    const std::string a = "(" + expression(depth - 1) + ")";
    switch (pick(8)) {
      case 0:
        return a + " + (" + expression(depth - 1, true) + ")";
      case 1:
        return a + " - (" + expression(depth - 1, true) + ")";
      case 2:
        return number() + " * " + a;
      case 3:
        return a + " * (" + expression(depth - 1, true) + ")";
      case 4:
        return a + " / (" + expression(depth - 1, true) + ")";
      case 5:
        return number() + " / " + a;
      case 6: {
        static const char* const exponents[] = {"2", "3", "0.5", "1.5", "(-1)", "(-2)"};
        return a + "^" + exponents[pick(std::size(exponents))];
      }
      default: {
        static const char* const functions[] = {
            "exp",  "log",  "ln",   "sqrt",  "sin",   "cos",   "tan",   "atan", "sinh",  "cosh",
            "tanh", "asin", "acos", "asinh", "acosh", "atanh", "log10", "log2", "log1p", "abs"};
        return functions[pick(std::size(functions))] + a;
      }
    }
  }
  std::string variable() { return "x" + std::to_string(1 + pick(4)); }
  std::string number() { return fmt::format("{:g}", 0.25 * (1 + pick(12))); }
  // A value of a column: most functions are defined there, not all.
  double value() { return std::uniform_real_distribution<double>(0.25, 2.5)(random_); }

 private:
  int pick(size_t n) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_);
  }

  std::mt19937 random_;
};

// Random models of five nonlinear rows, a nonlinear objective with a
// constant, and logical rows (an indicator, a value excluded) with their
// columns, at random points.
TEST(NlValuesTest, RandomModelsHaveTheValuesOfTheirNlFiles) {
  RandomExpressions random(20240611);
  for (int m = 0; m < 30; ++m) {
    std::string text =
        "var x1 >= -3 <= 3; var x2 >= -3 <= 3; var x3 >= -3 <= 3; var x4 >= -3 <= 3;\n"
        "var k1 integer >= 0 <= 5; var k2 integer >= 0 <= 5;\n"
        "subto l: if k1 >= 2 then k2 <= 1 else k2 >= 3 end, indicator;\n"
        "subto n: k1 != 3;\n";
    for (int r = 1; r <= 5; ++r)
      text += fmt::format("subto r{}: {} + {} * {} <= 100;\n", r, random.expression(3),
                          random.number(), random.variable());
    text += "minimize o: " + random.expression(3) + " + " + random.variable() + " + 2;\n";
    SCOPED_TRACE(text);
    ModelInstance instance;
    instance.eval(text);
    qarn_test::ScratchDir dir;
    const std::filesystem::path nl = writeCheckedNl(instance.model(), dir);
    size_t columns = 0;
    for (const auto& [name, var] : instance.model().variables())
      if (var->nlPosition() >= 0) ++columns;
    for (int p = 0; p < 3; ++p) {
      std::vector<double> point(columns);
      for (double& v : point) v = random.value();
      expectSameValuesAt(instance.model(), nl, point);
    }
  }
}

// The model written as NL and read back by the stand-in's reader.
palvion::NlModel readBack(FlatModel& model) {
  const std::string text = qarn_test::nlText(model);
  try {
    return palvion::parseNl(text);
  } catch (const palvion::NlError& e) {
    ADD_FAILURE() << "line " << e.line() << ": " << e.what() << "\n" << text;
    return {};
  }
}

// A row or objective of a read file at the point: expression plus linear part.
double valueAt(const palvion::NlExpr& body, const std::vector<palvion::NlEntry>& linear,
               const std::vector<double>& x) {
  double sum = body.evaluate(x);
  for (const palvion::NlEntry& e : linear) sum += e.value * x.at(static_cast<size_t>(e.index));
  return sum;
}

// A range whose middle is one nonlinear term is a row like the one-sided
// relation, not a bound on the auxiliary variable that stands for the term.
TEST_F(NlCheckTest, RangesOnOneNonlinearTermAreRows) {
  run("var x >= 0 <= 10; var y{1..2} >= 0 <= 3; param k = 3; e = exp(x);\n"
      "minimize o: x;\n"
      "subto a: 2 <= exp(x) <= 5;\n"
      "subto b: 1 <= x^3 <= 8;\n"
      "subto c: 1 <= 3 / (x + 1) <= 2;\n"
      "subto d: -5 <= -exp(x) <= -2;\n"
      "subto f: 6 <= k * exp(x) <= 15;\n"
      "subto g: 3 <= exp(x) + 1 <= 6;\n"
      "subto h: 2 <= e <= 5;\n"
      "subto r: 5 >= sin(x) >= -1;\n"
      "subto m{i in 1..2}: i <= exp(y[i]) <= 4;");
  const palvion::NlModel nl = readBack(model());
  const double x = std::log(2.0);
  const std::map<std::string, double> point = {{"x", x}, {"y@@[1]", 0.5}, {"y@@[2]", 1.5}};
  std::vector<double> columns(point.size());
  for (const auto& [name, value] : point)
    columns.at(static_cast<size_t>(var(name).nlPosition())) = value;
  const struct {
    const char* row;
    double lower, upper, value;
  } rows[] = {
      {"a_1", 2, 5, 2},
      {"b_1", 1, 8, x * x * x},
      {"c_1", 1, 2, 3 / (x + 1)},
      {"d_1", -5, -2, -2},
      {"f_1", 6, 15, 6},
      {"g_1", 2, 5, 2},
      {"h_1", 2, 5, 2},
      {"r_1", -1, 5, std::sin(x)},
      {"m_1", 1, 4, std::exp(0.5)},
      {"m_2", 2, 4, std::exp(1.5)},
  };
  ASSERT_EQ(nl.cons, static_cast<int32_t>(std::size(rows)));
  EXPECT_EQ(nl.ranges, nl.cons);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const int32_t at = row(r.row).nlPosition();
    ASSERT_GE(at, 0);
    const auto i = static_cast<size_t>(at);
    EXPECT_EQ(nl.rowBounds[i].code, 0);
    EXPECT_EQ(nl.rowBounds[i].lower, r.lower);
    EXPECT_EQ(nl.rowBounds[i].upper, r.upper);
    EXPECT_NEAR(valueAt(nl.rowBodies[i], nl.jacobian[i], columns), r.value, 1e-12);
  }
  // The one variable of a plain range still takes it as bounds.
  run("subto p: 1 <= x <= 4;");
  EXPECT_EQ(var("x").lower(), 1);
  EXPECT_EQ(var("x").upper(), 4);
  EXPECT_EQ(readBack(model()).cons, nl.cons);
}

// x^1 and pow(x) are their base: written linearly, never as a power of
// exponent 1, whose derivative at 0 solvers cannot evaluate.
TEST_F(NlCheckTest, PowersOfExponentOneAreTheirBase) {
  run("var x >= -1 <= 1; var y >= 0 <= 2;\n"
      "minimize o: (x + 0.5)^2 + x^1 + pow(y);\n"
      "subto c: pow(x + y) + (2*y)^1 <= 3;");
  EXPECT_EQ(rowText("c_1"), "3*y +x <= 3");
  const palvion::NlModel nl = readBack(model());
  ASSERT_EQ(nl.cons, 1);
  EXPECT_EQ(nl.nonlinearCons, 0);
  EXPECT_FALSE(nl.rowBodies[0].hasVariables());
  std::map<std::string, double> gradient, jacobian;
  auto nameOf = [&](int32_t column) {
    for (const auto& [name, var] : model().variables())
      if (var->nlPosition() == column) return name;
    return std::string("?");
  };
  for (const palvion::NlEntry& e : nl.jacobian[0]) jacobian[nameOf(e.index)] = e.value;
  for (const palvion::NlEntry& e : nl.gradients[0]) gradient[nameOf(e.index)] = e.value;
  EXPECT_EQ(jacobian, (std::map<std::string, double>{{"x", 1}, {"y", 3}}));
  EXPECT_EQ(gradient, (std::map<std::string, double>{{"x", 1}, {"y", 1}}));
  // Only the square is left to the expression.
  std::vector<double> columns(2);
  columns.at(static_cast<size_t>(var("x").nlPosition())) = 0.25;
  EXPECT_DOUBLE_EQ(nl.objBodies[0].evaluate(columns), 0.75 * 0.75);
}

// With its powers of exponent 1 taken as their bases the model is linear:
// its LP file holds every row and objective term, and cbc and glpsol solve it.
TEST_F(NlCheckTest, PowersOfExponentOneLeaveALinearLpFile) {
  run("var x >= -1 <= 1; var y >= 0 <= 2;\n"
      "minimize o: 2 * x^1 + 5 * pow(y);\n"
      "subto c: pow(x + y) + y^1 >= 1;");
  qarn_test::ScratchDir dir;
  const std::string path = (dir / "m.lp").string();
  std::string text;
  const std::string err =
      qarn_test::captureStderr([&] { text = mpslp_test::writeModel(model(), kWriteLp, path); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(text.find("pow"), std::string::npos) << text;
  const SolverNameTable names = solverNameTable(model(), model().nameWidth(kWriteLp));
  auto column = [&](const char* name) {
    return std::string(names.variables[static_cast<size_t>(var(name).index())]);
  };
  for (mpslp_test::Peer peer : mpslp_test::readersOf(path)) {
    const mpslp_test::PeerAnswer answer = mpslp_test::solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 2) << answer.report;
    EXPECT_DOUBLE_EQ(answer.values.at(column("x")), 1) << answer.report;
    EXPECT_DOUBLE_EQ(answer.values.at(column("y")), 0) << answer.report;
  }
}

// The linearised rows solve as written: cbc, behind the stand-in, finds the
// optimum that the logic allows (x = 3 is excluded; w = 3 needs x < y).
TEST_F(NlCheckTest, ALogicalModelSolvesThroughCbc) {
  qarn_test::VerbosityGuard quiet(0);
  run("var x integer >= -2 <= 3; var y integer >= 1 <= 4; var w integer >= 0 <= 3;\n"
      "subto c: x != 3;\n"
      "subto d: if x >= y then w <= 1 else w >= 3 end;\n"
      "maximize o: 10*w + 2*x - y;");
  qarn_test::ScratchDir dir;
  qarn_test::writeText(dir / "m.nl", qarn_test::nlText(model()));
  const qarn_test::RunResult run = qarn_test::runStandin({(dir / "m.nl").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string sol = qarn_test::readText(dir / "m.sol");
  EXPECT_EQ(sol.substr(0, sol.find('\n')), "palvionampl: Optimal; objective 31");
}

}  // namespace
}  // namespace core
