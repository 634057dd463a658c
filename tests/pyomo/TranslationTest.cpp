// Statements and the element of `lines` each one adds, as tables of model
// text -> Python text. Indentation is written as four blanks per level.
#include <limits>

#include "PyomoFixture.h"

namespace pyomo_test {
namespace {

class TranslationTest : public PyomoTest {
 protected:
  void expectLines(const std::vector<LineCase>& cases) {
    PyomoTest::expectLines(kSetsAndData, cases);
  }
};

TEST_F(TranslationTest, SetDeclarations) {
  expectLines({
      {"", "set S := {1, 2, 3};", "model.S = pyo.Set(initialize=[1,2,3])"},
      // The set operations are the script's functions, which compare members
      // as the model does; they are read left to right.
      {"", "set T[I] := A union B;",
       "model.T = pyo.Set(model.I, initialize=qarn_union(model.A, model.B))"},
      {"", "set T := A symdiff B inter A;",
       "model.T = pyo.Set(initialize=qarn_inter(qarn_symdiff(model.A, model.B), model.A))"},
      {"", "set T := A - (B union A);",
       "model.T = pyo.Set(initialize=qarn_minus(model.A, qarn_union(model.B, model.A)))"},
      {"", "set T := A * J;", "model.T = pyo.Set(initialize=model.A * model.J)"},
      {"", "set E;", "model.E = pyo.Set(initialize=[])"},
      // Ranges with their ends written out are worked out into Python's
      // range: ".." turns the step toward the end, "to" keeps it.
      {"", "set R := 1 .. 3;", "model.R = pyo.Set(initialize=range(1,4,1))"},
      {"", "set R := 3 .. 1;", "model.R = pyo.Set(initialize=range(3,0,-1))"},
      {"", "set R := {2 .. 6 by -2};", "model.R = pyo.Set(initialize=range(2,7,2))"},
      {"", "set R := {3 .. 3 by 0};", "model.R = pyo.Set(initialize=range(3,4,1))"},
      {"", "set R := 3 to 1;", "model.R = pyo.Set(initialize=range(3,2,1))"},
      {"", "set R := {5 to 1 by -2};", "model.R = pyo.Set(initialize=range(5,0,-2))"},
      {"a := 4;", "set R := {a to 1 by -1};", "model.R = pyo.Set(initialize=range(4,0,-1))"},
      // Other ends leave the counting to the script.
      {"", "set R := 1 .. n;", "model.R = pyo.Set(initialize=model_range(1, model.n, 1, False))"},
      {"", "set R := {1 to n by 2};",
       "model.R = pyo.Set(initialize=model_range(1, model.n, 2, True))"},
      {"", "set T := {1, 2} union {3};", "model.T = pyo.Set(initialize=qarn_union([1,2], [3]))"},
      {"", "set T := {1, 2} - 2 .. 3 inter A;",
       "model.T = pyo.Set(initialize=qarn_inter(qarn_minus([1,2], range(2,4,1)), model.A))"},
      // Lists, ranges and the script's sets become Pyomo sets in a product.
      {"", "set T := {1, 2} * {3};",
       "model.T = pyo.Set(initialize=pyo.SetOf([1,2]) * pyo.SetOf([3]))"},
      {"", "set T := (A symdiff {3}) * {2.5, 7};",
       "model.T = pyo.Set(initialize=pyo.SetOf(qarn_symdiff(model.A, [3])) * "
       "pyo.SetOf([2.5,7]))"},
      // A member equal to an earlier one is left out where the texts show
      // it; literals with computed members are sorted out by the script.
      {"", "set S := {3, 1, 3, 9.25, 1e20, 9.25, 1e20};",
       "model.S = pyo.Set(initialize=[3,1,9.25,1e+20])"},
      {"", "set S := {\"b\", \"a\", \"b\"};", "model.S = pyo.Set(initialize=[\"b\",\"a\"])"},
      {"", "set S := {0.5, 0.5, 9.25};", "model.S = pyo.Set(initialize=[0.5,9.25])"},
      {"", "set S := {p, 2};", "model.S = pyo.Set(initialize=qarn_set([model.p,2]))"},
      // Entries over I * J: plain parameters, the whole key looked up; a
      // member without an entry has no set.
      {"", "set S[I,J] := 1,\"a\": {1,2}, 2,\"b\": {3};",
       "def S_initialize(model,i,j):\n"
       "    data = {(1,\"a\"):[1,2],(2,\"b\"):[3]}\n"
       "    return data.get((i,j), pyo.Set.Skip)\n"
       "model.S =pyo.Set(model.I * model.J,initialize=S_initialize)\n"},
      {"", "set S[I*J*K] := <1,\"a\",7> {1};",
       "def S_initialize(model,i,j,k):\n"
       "    data = {(1,\"a\",7):[1]}\n"
       "    return data.get((i,j,k), pyo.Set.Skip)\n"
       "model.S =pyo.Set(model.I * model.J * model.K,initialize=S_initialize)\n"},
      // A single entry keeps its braces.
      {"", "set S[I] := 1: {1,2};",
       "def S_initialize(model,i):\n"
       "    data = {1:[1,2]}\n"
       "    return data.get(i, pyo.Set.Skip)\n"
       "model.S =pyo.Set(model.I,initialize=S_initialize)\n"},
  });
}

TEST_F(TranslationTest, ParameterDeclarations) {
  expectLines({
      {"", "param w[I] := 1: 5;", "model.w = pyo.Param(model.I,initialize = {1:5})"},
      {"", "param w[I] := 1: 5, 2: 6 default 0;",
       "model.w = pyo.Param(model.I,initialize = {1:5,2:6}, default = 0)"},
      // The first entry of a key given twice holds; computed keys are
      // written last to first, for Python to keep the first.
      {"", "param w[I] := 1: 5, 2: 6, 1: 7;",
       "model.w = pyo.Param(model.I,initialize = {1:5,2:6})"},
      {"", "param w := 3 - 2: 5, 1: 7;", "model.w = pyo.Param(initialize = {1:7,3 - 2:5})"},
      // Computed keys, which Python might not find as the members the model
      // stores them under, are put under those members by the script, in
      // order; written numbers are found as they are.
      {"", "param w[I] := 3 - 2: 5, 1: 7;",
       "model.w = pyo.Param(model.I,initialize = qarn_keyed(model.I, [(3 - 2,5),(1,7)]))"},
      {"set H := {0.5, -0.25};", "param w[H] := 0.5: 5, -0.25: 7;",
       "model.w = pyo.Param(model.H,initialize = {-0.25:7,0.5:5})"},
      {"set H := {-1, -2.5e9};", "param w[H] := -1: 5, -2.5e9: 7;",
       "model.w = pyo.Param(model.H,initialize = {-2500000000:7,-1:5})"},
      // Computed entries among written ones keep their places.
      {"", "param w[I] := 1: 5, 2: 2 * 3, 1: 7, 3: 8 / 2;",
       "model.w = pyo.Param(model.I,initialize = {1:5,2:2*3,3:8/2})"},
      {"", "param w[I] := 1: 5, 1 + 1: 6, 1: 7, 3: -8;",
       "model.w = pyo.Param(model.I,initialize = "
       "qarn_keyed(model.I, [(1,5),(1 + 1,6),(1,7),(3,-8)]))"},
      {"", "param s[I] := 1: \"abc\";", "model.s = pyo.Param(model.I,initialize = {1:\"abc\"})"},
      // A tab or a backslash inside a string keeps its meaning in Python.
      {"", "param s[I] := 1: \"a\tb\\c\";",
       "model.s = pyo.Param(model.I,initialize = {1:\"a\\tb\\\\c\"})"},
      {"", "param m := <> 4;", "model.m = pyo.Param(initialize = 4)"},
      // Negated numbers keep their minus sign.
      {"", "param w[I] := 1: -2.5, 2: -0, 3: 7;",
       "model.w = pyo.Param(model.I,initialize = {1:-2.5,2:-0,3:7})"},
      {"", "param w[I,J] := 1,\"a\": 2.5, 3,\"b\": 1e20;",
       "model.w = pyo.Param(model.I * model.J,initialize = {(1,\"a\"):2.5,(3,\"b\"):1e+20})"},
      {"", "param c[i in I] := 2 * i;",
       "def c_init(model,i):\n     return 2*i\nmodel.c = pyo.Param(model.I,initialize = c_init)"},
      {"", "param c[I] := 2 * (3 + 4);", "model.c = pyo.Param(model.I,initialize = 2*(3 + 4))"},
      {"", "param c[I] := p - q - r;",
       "model.c = pyo.Param(model.I,initialize = model.p - model.q - model.r)"},
      {"", "param c[I] := p - (q - r);",
       "model.c = pyo.Param(model.I,initialize = model.p - (model.q - model.r))"},
      {"", "param c[I] := p / (q * r) + -(p + q);",
       "model.c = pyo.Param(model.I,initialize = model.p/(model.q*model.r) + -(model.p + "
       "model.q))"},
      {"", "param c[i in I with u[i] > 5 and not i == 3 or i in A] := u[i];",
       "def c_init(model,i):\n"
       "     return model.u[i]\n"
       "model.c = pyo.Param([i for i in model.I if qarn_gt(model.u[i], 5) and not qarn_eq(i, 3) or qarn_in(i, model.A)]"
       ",initialize = c_init)"},
  });
}

TEST_F(TranslationTest, TableParameters) {
  const std::string body =
      "    v = {}\n"
      "    header = [\"a\",\"b\"]\n"
      "    row = [1,2,3]\n"
      "    data = [[1,2],\n"
      "            [3,4],\n"
      "            [5,6]]\n"
      "    i, j  = 0, 0\n"
      "    for r in row:\n"
      "        j = 0\n"
      "        for t in header:\n"
      "            rkey = [r]\n"
      "            if type(r) is tuple: rkey = list(r)\n"
      "            hkey = [t]\n"
      "            if type(t) is tuple: hkey = list(t)\n"
      "            key = tuple(rkey + hkey)\n"
      "            v.setdefault(key, data[i][j])\n"
      "            j = j + 1\n"
      "        i = i + 1\n"
      "    return v\n";
  EXPECT_EQ(
      lineOf(kSetsAndData, "param t[I,J] := | \"a\", \"b\" | |1| 1, 2 | |2| 3, 4 | |3| 5, 6 |;"),
      "def t_dict_initialize():\n" + body +
          "t_dict =  t_dict_initialize()\n"
          "model.t = pyo.Param(model.I * model.J,initialize = t_dict)");
  // Row keys of several parts become tuples.
  const std::string twoPartKeys =
      lineOf(kSetsAndData, "param t[I,J,K] := | 7, 8 | |1,\"a\"| 1, 2 | |2,\"b\"| 3, 4 |;");
  EXPECT_NE(twoPartKeys.find("    row = [(1,\"a\"),(2,\"b\")]\n"), std::string::npos)
      << twoPartKeys;
}

TEST_F(TranslationTest, RowKeys) {
  const struct {
    const char* key;
    const char* expected;
  } cases[] = {{"1,2", "(1,2)"},
               {"(1,2)", "(1,2)"},
               {"  (1,2)", "  (1,2)"},
               {"1", "1"},
               {"  ", "  "},
               {"(1 + 2)*3,4", "((1 + 2)*3,4)"},
               {"\"a,b\"", "(\"a,b\")"}};
  for (const auto& c : cases) EXPECT_EQ(core::parenKey(c.key), c.expected) << c.key;
}

TEST_F(TranslationTest, VariableDeclarations) {
  expectLines({
      {"", "var y[I] binary;", "model.y = pyo.Var(model.I, bounds = (0,1) ,domain = pyo.Binary)\n"},
      {"", "var k[I] integer >= 0;",
       "model.k = pyo.Var(model.I, bounds = (0,infinity) ,domain = pyo.Integers)\n"},
      {"", "var x[I] >= 0 <= 10;", "model.x = pyo.Var(model.I, bounds = (0,10) )\n"},
      {"", "var z;", "model.z = pyo.Var(bounds = (-infinity,infinity) )\n"},
      {"", "var x[i in I] >= 0 <= u[i];",
       "def x_bounds_func (model ,i ):\n"
       "    lb = 0\n"
       "    ub = model.u[i]\n"
       "    return (lb,ub)\n"
       "model.x = pyo.Var(model.I, bounds = x_bounds_func )\n"},
      // The bounds function takes every index name, in index-set order.
      {"param v[J] := \"a\": 1, \"b\": 2;", "var x[i in I, j in J] <= v[j] + u[i];",
       "def x_bounds_func (model ,i,j ):\n"
       "    lb = -infinity\n"
       "    ub = model.v[j] + model.u[i]\n"
       "    return (lb,ub)\n"
       "model.x = pyo.Var(model.I * model.J, bounds = x_bounds_func )\n"},
      {"", "var w[i in I with u[i] > 5] >= 0;",
       "model.w = pyo.Var([i for i in model.I if qarn_gt(model.u[i], 5)], bounds = (0,infinity) )\n"},
      {"", "var w[i in I, j in J with j != \"a\"];",
       "model.w = pyo.Var([(i,j) for (i,j) in model.I * model.J if j != \"a\"], "
       "bounds = (-infinity,infinity) )\n"},
  });
}

constexpr const char* kVariables =
    "var x[I] >= 0; var y[I] >= 0; var s; var t; var v; var x2[A*B];";

TEST_F(TranslationTest, Objectives) {
  expectLines({
      {kVariables, "minimize x[1];",
       "def _o_rule(model):\n"
       "    return model.x[1]\n"
       "model._o = pyo.Objective(rule= _o_rule, sense=pyo.minimize)\n"},
      {kVariables, "maximize m: s * (t + v) - -s;",
       "def m_rule(model):\n"
       "    return model.s * (model.t + model.v) - -model.s\n"
       "model.m = pyo.Objective(rule= m_rule, sense=pyo.maximize)\n"},
      {kVariables, "minimize m: sum {i in A, j in B} x2[i,j];",
       "def m_rule(model):\n"
       "    return sum([ model.x2[i,j] for (i,j) in model.A * model.B ])\n"
       "model.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n"},
      {kVariables, "minimize m: sum {i in I with u[i] > 5} u[i] * x[i];",
       "def m_rule(model):\n"
       "    return sum([ model.u[i] * model.x[i] for i in model.I if qarn_gt(model.u[i], 5) ])\n"
       "model.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n"},
      {kVariables, "minimize m: 3;",
       "def m_rule(model):\n"
       "    return 3\n"
       "model.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n"},
  });
}

// A name bound by assignment has no component in the script: its value,
// as the assignment wrote it, stands in its place.
TEST_F(TranslationTest, NamesBoundByAssignmentAreWrittenInPlace) {
  PyomoTest::expectLines(
      std::string(kSetsAndData) + kVariables,
      {
          {"e1 = x[1] + 2 * y[1];", "minimize m: e1 - s;",
           "def m_rule(model):\n"
           "    return (model.x[1] + 2 * model.y[1]) - model.s\n"
           "model.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n"},
          {"e = sum {i in I} x[i];", "subto c: e <= s;",
           "model.c = pyo.ConstraintList()\nadd_row(model.c, sum([ model.x[i] for i in model.I "
           "])<=model.s)"},
          // Values built on other bound names, and a name bound again.
          {"e1 = s + t; e2 = e1 * 2;", "subto c: e2 - e1 >= 0;",
           "model.c = pyo.ConstraintList()\nadd_row(model.c, ((model.s + model.t) * 2) - (model.s "
           "+ "
           "model.t)>=0)"},
          {"a := 3; a := a + p;", "subto c: s <= a;",
           "model.c = pyo.ConstraintList()\nadd_row(model.c, model.s<=(3 + model.p))"},
          {"a = 2, b = a * a;", "subto c: b * s <= a;",
           "model.c = pyo.ConstraintList()\nadd_row(model.c, (2*2) * model.s<=2)"},
          {"let g = 4;", "subto c: s <= g;",
           "model.c = pyo.ConstraintList()\nadd_row(model.c, model.s<=4)"},
          {"param b := p + 1;", "var z <= b;",
           "model.z = pyo.Var(bounds = (-infinity,(model.p + 1)) )\n"},
          {"S2 := A union B;", "var w[S2];",
           "model.w = pyo.Var(qarn_union(model.A, model.B), bounds = (-infinity,infinity) )\n"},
          {"S2 := {1, 2};", "subto c: forall {i in S2} x[i] <= 1;",
           "model.c = pyo.ConstraintList()\nfor i in [1,2]:\n    add_row(model.c, model.x[i]<=1, "
           "i)"},
      });
}

// The text of the objective `expression` as the script returns it.
TEST_F(TranslationTest, TermsAndCoefficients) {
  const struct {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"2 * s", "2 * model.s"},
      {"s * 2", "model.s * 2"},
      {"s / 4", "model.s * (1/4)"},
      {"(p + q) * s", "(model.p + model.q) * model.s"},
      {"s * (p + q)", "model.s * (model.p + model.q)"},
      {"2 * 3 * s", "2*3 * model.s"},
      {"-s", "-model.s"},
      {"-(s + t)", "-(model.s + model.t)"},
      {"s - (t - v)", "model.s - (model.t - model.v)"},
      {"s - t - v", "model.s - model.t - model.v"},
      {"s * (t + v)", "model.s * (model.t + model.v)"},
      {"s + 5", "model.s + 5"},
      {"5 - s", "5 - model.s"},
      {"s - (p + 1)", "model.s - (model.p + 1)"},
      {"2 / s", "2 / model.s"},
      {"s / t", "model.s / model.t"},
      {"sum {i in I} (x[i] + y[i])", "sum([ model.x[i] + model.y[i] for i in model.I ])"},
      {"p * sum {i in I} x[i]", "model.p * sum([ model.x[i] for i in model.I ])"},
  };
  for (const auto& c : cases) {
    const std::string expected = std::string("def m_rule(model):\n    return ") + c.expected +
                                 "\nmodel.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n";
    EXPECT_EQ(lineOf(std::string(kSetsAndData) + kVariables,
                     std::string("minimize m: ") + c.expression + ";"),
              expected)
        << c.expression;
  }
}

TEST_F(TranslationTest, ConstraintStatements) {
  expectLines({
      {kVariables, "subto c: forall {i in I} x[i] <= y[i];",
       "model.c = pyo.ConstraintList()\n"
       "for i in model.I:\n"
       "    add_row(model.c, model.x[i]<=model.y[i], i)"},
      // A condition of the index set becomes an if line around the body.
      {kVariables, "subto c: forall {i in I with u[i] > 5} x[i] >= 1;",
       "model.c = pyo.ConstraintList()\n"
       "for i in model.I:\n"
       "    if qarn_gt(model.u[i], 5):\n"
       "        add_row(model.c, model.x[i]>=1, i)"},
      {kVariables, "subto c {i in I, j in A with i != j}: x[i] + x[j] == 1;",
       "model.c = pyo.ConstraintList()\n"
       "for i,j in model.I * model.A:\n"
       "    if qarn_ne(i, j):\n"
       "        add_row(model.c, model.x[i] + model.x[j]==1, i, j)"},
      {kVariables, "subto c: forall {i in I} forall {j in A} x[i] <= x[j] + 1;",
       "model.c = pyo.ConstraintList()\n"
       "for i in model.I:\n"
       "    for j in model.A:\n"
       "        add_row(model.c, model.x[i]<=model.x[j] + 1, i, j)"},
      // Ranges as the range is built: lower, body, upper, however written.
      {kVariables, "subto c: 5 >= s + t >= 1;",
       "model.c = pyo.ConstraintList()\nadd_row(model.c, ( 1,model.s + model.t,5 ))"},
      {kVariables, "subto c: 1 <= s + t <= 5;",
       "model.c = pyo.ConstraintList()\nadd_row(model.c, ( 1,model.s + model.t,5 ))"},
      {kVariables, "subto c: s * (t + v) <= 2 * (3 + 4);",
       "model.c = pyo.ConstraintList()\nadd_row(model.c, model.s * (model.t + model.v)<=2*(3 + "
       "4))"},
      // Blocks and "and" lists: every part, in source order.
      {kVariables, "subto c: {s <= 1; t <= 2; v >= 3};",
       "model.c = pyo.ConstraintList()\nadd_row(model.c, model.s<=1)\nadd_row(model.c, "
       "model.t<=2)\n"
       "add_row(model.c, model.v>=3)"},
      {kVariables, "subto c: s <= 1 and t <= 2 and v >= 3;",
       "model.c = pyo.ConstraintList()\nadd_row(model.c, model.s<=1)\nadd_row(model.c, "
       "model.t<=2)\n"
       "add_row(model.c, model.v>=3)"},
      {kVariables, "subto c: {forall {i in I} x[i] <= 1 and y[i] <= 2; s <= 3};",
       "model.c = pyo.ConstraintList()\n"
       "for i in model.I:\n"
       "    add_row(model.c, model.x[i]<=1, i)\n"
       "    add_row(model.c, model.y[i]<=2, i)\n"
       "add_row(model.c, model.s<=3)"},
  });
}

TEST_F(TranslationTest, UnnamedConstraintStatementsGetComponentsOfTheirOwn) {
  newLines(std::string(kSetsAndData) + kVariables);
  std::vector<std::string> lines = newLines("subto s <= 1;");
  lines.push_back(newLines("subto t <= 2;").at(0));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "model._QARN_ANON_CONS_1 = "
                       "pyo.ConstraintList()\nadd_row(model._QARN_ANON_CONS_1, model.s<=1)",
                       "model._QARN_ANON_CONS_2 = "
                       "pyo.ConstraintList()\nadd_row(model._QARN_ANON_CONS_2, model.t<=2)"}));
  recordScript();
}

// Python's compiler cannot take thousands of chained operators: such a chain
// becomes one sum over a list, which the compile check at the end confirms.
TEST_F(TranslationTest, LongChainsBecomeSumsOverLists) {
  std::string terms = "x[1]";
  std::string numbers = "1";
  for (int i = 0; i < 3000; ++i) {
    terms += i % 2 ? " + x[2]" : " - x[3]";
    numbers += " - 1";
  }
  const std::string row =
      lineOf(std::string(kSetsAndData) + kVariables, "subto c: " + terms + " <= " + numbers + ";");
  EXPECT_EQ(
      row.rfind("model.c = pyo.ConstraintList()\nadd_row(model.c, sum([model.x[1], -model.x[3], "
                "model.x[2], ",
                0),
      0u)
      << row.substr(0, 200);
  EXPECT_NE(row.find("<=sum([1, -1, -1, "), std::string::npos);
}

// Python reads at most 200 nested parentheses: a long chain of set
// operations is one call (the script is compiled when the test ends).
TEST_F(TranslationTest, LongSetChainsBecomeOneCall) {
  std::string sets = "{0}";
  for (int i = 1; i <= 300; ++i) sets += (i % 3 ? " union {" : " - {") + std::to_string(i) + "}";
  const std::string line = lineOf("", "set T := " + sets + ";");
  EXPECT_EQ(line.rfind("model.T = pyo.Set(initialize=qarn_chain([0], qarn_union, [1], "
                       "qarn_union, [2], qarn_minus, [3], ",
                       0),
            0u)
      << line.substr(0, 200);
}

TEST_F(TranslationTest, TextOperations) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* all;
    const char* first;
  } cases[] = {
      {"a\tb\t", "\t", "    ", "a    b    ", "a    b\t"},
      {"aaa", "aa", "b", "ba", "ba"},   // occurrences do not overlap
      {"a", "a", "aa", "aa", "aa"},     // inserted text is not searched again
      {"xyz", "q", "r", "xyz", "xyz"},  // no occurrence leaves the text
      {"${n}.${n}", "${n}", "", ".", ".${n}"},
  };
  for (const auto& c : cases) {
    std::string all = c.text;
    core::pyomoReplaceAll(all, c.pattern, c.replacement);
    EXPECT_EQ(all, c.all) << c.text;
    std::string first = c.text;
    core::pyomoReplaceFirst(first, c.pattern, c.replacement);
    EXPECT_EQ(first, c.first) << c.text;
  }
  EXPECT_EQ(core::joinPrefixed(",", {"i", "j"}), ",i,j");
  EXPECT_EQ(core::joinPrefixed(",", {}), "");
}

// Every number reads back in Python as the same double.
TEST_F(TranslationTest, NumberTexts) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* expected;
  } cases[] = {{3, "3"},
               {-4, "-4"},
               {-0.0, "0"},
               {2.5, "2.5"},
               {0.1, "0.1"},
               {1234.5678, "1234.5678"},
               {1000000.5, "1000000.5"},
               {123456.7, "123456.7"},
               {0.30000000000000004, "0.30000000000000004"},
               {1e-7, "1e-07"},
               {1e-300, "1e-300"},
               {1e20, "1e+20"},
               {9007199254740993.0, "9007199254740992"},
               {1.7976931348623157e308, "1.7976931348623157e+308"},
               {-1.7976931348623157e308, "-1.7976931348623157e+308"},
               {kInfinity, "infinity"},
               {-kInfinity, "-infinity"}};
  for (const auto& c : cases) EXPECT_EQ(core::pyomoNumberText(c.value), c.expected) << c.value;
  // Data written as numbers keep every digit; infinite data is the script's infinity.
  expectLines({
      {"", "param w[I] := 1: 1234.5678, 2: 1e400, 3: -1e400;",
       "model.w = pyo.Param(model.I,initialize = {1:1234.5678,2:infinity,3:-infinity})"},
      {"", "var x[I] >= 0.1 <= 1000000.5;",
       "model.x = pyo.Var(model.I, bounds = (0.1,1000000.5) )\n"},
  });
}

// A component whose name Python or Pyomo takes is renamed everywhere in
// the script, with a comment giving the model's name.
TEST_F(TranslationTest, NamesPythonOrPyomoTake) {
  newLines("set items := {1, 2}; set items_ := {3}; param values[items] := 1: 4, 2: 5;");
  const std::vector<std::string> lines = newLines(
      "var lambda[items] >= 0 <= values[1]; subto keys: sum {i in items} values[i] * lambda[i] <= "
      "3;");
  EXPECT_EQ(generator().lines()[0],
            "# model.items_ is the model's items (renamed for Python and Pyomo)\n"
            "model.items_ = pyo.Set(initialize=[1,2])");
  // Its own name is taken by then.
  EXPECT_EQ(generator().lines()[1],
            "# model.items__ is the model's items_ (renamed for Python and Pyomo)\n"
            "model.items__ = pyo.Set(initialize=[3])");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "# model.lambda_ is the model's lambda (renamed for Python and Pyomo)\n"
                       "model.lambda_ = pyo.Var(model.items_, bounds = (0,model.values_[1]) )\n",
                       "# model.keys_ is the model's keys (renamed for Python and Pyomo)\n"
                       "model.keys_ = pyo.ConstraintList()\nadd_row(model.keys_, sum([ "
                       "model.values_[i] * model.lambda_[i] for i in model.items_ ])<=3)"}));
  EXPECT_EQ(generator().scriptName("items"), "items_");
  EXPECT_EQ(generator().scriptName("items_"), "items__");
  EXPECT_EQ(generator().varNames(), std::vector<std::string>{"lambda_"});
  // Appending underscores cannot free a name that begins with two of them.
  EXPECT_EQ(
      newLines("set __S := {1}; set q__S := {2};"),
      (std::vector<std::string>{"# model.q__S is the model's __S (renamed for Python and Pyomo)\n"
                                "model.q__S = pyo.Set(initialize=[1])",
                                "# model.q__S_ is the model's q__S (renamed for Python and Pyomo)\n"
                                "model.q__S_ = pyo.Set(initialize=[2])"}));
  recordScript();
}

// A loop or function variable named like something Python or the script
// uses gets another name for the whole statement, free of every name the
// statement writes.
TEST_F(TranslationTest, IndexNamesPythonOrTheScriptUse) {
  expectLines({
      {kVariables, "subto c{range in I}: x[range] <= 4;",
       "model.c = pyo.ConstraintList()\n"
       "for range_ in model.I:\n"
       "    add_row(model.c, model.x[range_]<=4, range_)"},
      {kVariables, "subto c: forall {model in I} forall {model_ in A} x[model] <= x[model_];",
       "model.c = pyo.ConstraintList()\n"
       "for model__ in model.I:\n"
       "    for model_ in model.A:\n"
       "        add_row(model.c, model.x[model__]<=model.x[model_], model__, model_)"},
      {kVariables, "minimize m: sum {range in I with range in 2..3} x[range];",
       "def m_rule(model):\n"
       "    return sum([ model.x[range_] for range_ in model.I if qarn_in(range_, range(2,4,1)) ])\n"
       "model.m = pyo.Objective(rule= m_rule, sense=pyo.minimize)\n"},
      {kVariables, "subto c{__i in I}: x[__i] >= 0;",
       "model.c = pyo.ConstraintList()\n"
       "for q__i in model.I:\n"
       "    add_row(model.c, model.x[q__i]>=0, q__i)"},
      // The script's functions of numbers and sets take every qarn_ name.
      {kVariables, "subto c{qarn_eq in I with qarn_eq >= 2}: x[qarn_eq] >= 0;",
       "model.c = pyo.ConstraintList()\n"
       "for qqarn_eq in model.I:\n"
       "    if qarn_ge(qqarn_eq, 2):\n"
       "        add_row(model.c, model.x[qqarn_eq]>=0, qqarn_eq)"},
      {"", "param c[int in I with int in A] := 2 * int;",
       "def c_init(model,int_):\n"
       "     return 2*int_\n"
       "model.c = pyo.Param([int_ for int_ in model.I if qarn_in(int_, model.A)],initialize = c_init)"},
      {"", "var w[str in I] <= u[str];",
       "def w_bounds_func (model ,str_ ):\n"
       "    lb = -infinity\n"
       "    ub = model.u[str_]\n"
       "    return (lb,ub)\n"
       "model.w = pyo.Var(model.I, bounds = w_bounds_func )\n"},
  });
}

}  // namespace
}  // namespace pyomo_test
