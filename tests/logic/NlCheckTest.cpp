// Models with quotients, fractions, powers and functions, written as NL:
// the strict stand-in solver accepts them, and its value of every row body
// and objective at a few points equals the model's own value there, with
// every defined auxiliary variable standing for its definition.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../writers/MpsLpPeers.h"
#include "../writers/NlTestSupport.h"
#include "LogicFixture.h"
#include "NlParser.h"
#include "writers/SolverNames.h"

namespace core {
namespace {

double valueOf(const Var& var, const std::map<std::string, double>& point);

// The value of a term at the point; defined variables by their definitions.
double valueOf(const Term& term, const std::map<std::string, double>& point) {
  double sum = term.constant();
  for (const MonoPtr& mono : term.monos()) {
    const double c = mono->coef();
    const double v = valueOf(*mono->factor(0), point);
    switch (mono->type()) {
      case kProduct: {
        double product = c;
        for (const VarPtr& factor : mono->factors()) product *= valueOf(*factor, point);
        sum += product;
        break;
      }
      case kExp:
        sum += c * std::exp(v);
        break;
      case kLn:
        sum += c * std::log(v);
        break;
      case kSqrt:
        sum += c * std::sqrt(v);
        break;
      case kPower:
        sum += std::pow(v, c);
        break;
      case kReciprocal:
        sum += c / v;
        break;
      default:
        ADD_FAILURE() << "no value for monomial type " << mono->type();
    }
  }
  return sum;
}

double valueOf(const Var& var, const std::map<std::string, double>& point) {
  if (var.isAuxiliary()) return valueOf(*var.definition(), point);
  return point.at(var.name());
}

template <typename Record>
double bodyValue(const Record& record, const std::map<std::string, double>& point) {
  double sum = 0;
  for (const auto& e : record.row()) sum += e.coef * valueOf(*e.var, point);
  for (const QuadEntry& q : record.quadratics())
    sum += q.coef * valueOf(*q.first, point) * valueOf(*q.second, point);
  if (record.nonlinear()) sum += valueOf(*record.nonlinear(), point);
  return sum;
}

class NlCheckTest : public LogicTest {
 public:
  // Checks the written model with the stand-in, then compares its C and O
  // lines at every point (values of the declared variables by name).
  void expectSameValues(const std::vector<std::map<std::string, double>>& points) {
    const std::string text = qarn_test::nlText(model());
    qarn_test::ScratchDir dir;
    qarn_test::writeText(dir / "m.nl", text);
    const qarn_test::RunResult check = qarn_test::runStandin({(dir / "m.nl").string(), "check=1"});
    ASSERT_EQ(check.exitCode, 0) << check.err << text;

    // One value per NL column, in column order.
    std::map<int32_t, std::string> columns;
    for (const auto& [name, var] : model().variables())
      if (var->nlPosition() >= 0) columns[var->nlPosition()] = name;
    std::string pointLines;
    for (const auto& point : points) {
      for (const auto& [column, name] : columns)
        pointLines += fmt::format("{:.17g} ", point.at(name));
      pointLines += '\n';
    }
    qarn_test::writeText(dir / "points", pointLines);
    const qarn_test::RunResult run =
        qarn_test::runStandin({(dir / "m.nl").string(), "eval=" + (dir / "points").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::istringstream lines(run.out);
    std::map<std::string, const Cons*> rows;
    for (const auto& [name, cons] : model().constraints())
      rows["C" + std::to_string(cons->nlPosition())] = cons.get();
    // The one objective of each model here is O0.
    std::map<std::string, const Obj*> objectives;
    for (const auto& [name, obj] : model().objectives())
      objectives["O" + std::to_string(objectives.size())] = obj.get();
    size_t checked = 0;
    for (const auto& point : points) {
      for (size_t i = 0; i < rows.size() + objectives.size(); ++i) {
        std::string label;
        double solverValue = 0;
        ASSERT_TRUE(lines >> label >> solverValue) << run.out;
        double own = 0;
        if (rows.count(label)) {
          own = bodyValue(*rows[label], point);
        } else {
          ASSERT_TRUE(objectives.count(label)) << label;
          own = bodyValue(*objectives[label], point) + objectives[label]->constant();
        }
        EXPECT_NEAR(solverValue, own, 1e-9 * std::max(1.0, std::fabs(own))) << label;
        ++checked;
      }
    }
    EXPECT_EQ(checked, points.size() * (rows.size() + objectives.size()));
    EXPECT_GE(rows.size(), 1u);
  }
};

TEST_F(NlCheckTest, QuotientsPowersAndFunctions) {
  run("var x >= 0.5 <= 4; var y >= 0.5 <= 4;\n"
      "subto c: { y / x <= 10; 3 / (x + 1) <= 5; x^2 + y >= 0; (x + y)^3 <= 1000;"
      " exp(x + y) - x <= 100 }\n"
      "minimize o: y / x + exp(x + y) + 2;");
  expectSameValues({{{"x", 1}, {"y", 2}}, {{"x", 0.5}, {"y", 3.25}}, {{"x", 3.5}, {"y", 0.75}}});
  // The model's own value is the written expression's.
  const Obj& o = *model().getObjective("o");
  EXPECT_NEAR(bodyValue(o, {{"x", 0.5}, {"y", 3.25}}) + o.constant(),
              3.25 / 0.5 + std::exp(3.75) + 2, 1e-12);
}

TEST_F(NlCheckTest, Log2OfATermMatrix) {
  run("var X(2, 2) >= 1 <= 3;\n"
      "subto m: log2(X) <= 3;\n"
      "minimize o: sum(log2(X + 1));");
  expectSameValues({{{"X@@0", 1}, {"X@@1", 2}, {"X@@2", 2.5}, {"X@@3", 3}},
                    {{"X@@0", 1.5}, {"X@@1", 1.25}, {"X@@2", 3}, {"X@@3", 1}}});
  EXPECT_NEAR(
      bodyValue(*model().getObjective("o"), {{"X@@0", 1}, {"X@@1", 2}, {"X@@2", 2.5}, {"X@@3", 3}}),
      std::log2(2) + std::log2(3) + std::log2(3.5) + std::log2(4), 1e-12);
  EXPECT_NEAR(bodyValue(*model().getConstraint("m_3"),
                        {{"X@@0", 1}, {"X@@1", 2}, {"X@@2", 2.5}, {"X@@3", 3}}),
              std::log2(2.5), 1e-12);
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
