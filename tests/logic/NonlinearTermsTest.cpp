// Quotients, fractions, powers, functions of variable expressions,
// element-wise products and transposes: the defined auxiliary variables they
// make, their names and counters, and their errors.
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDVar.h"
#include "instructions/FunctionCodes.h"

namespace core {
namespace {

// A term as "+2 x +1 @@a*@@b [6]+1 @@t +3": monomials in order, each its
// coefficient, its factors' full names and, for a function, "[code]" first.
std::string monoText(const Term& term) {
  std::string text;
  for (const MonoPtr& mono : term.monos()) {
    if (!text.empty()) text += ' ';
    if (mono->type() != kProduct) text += fmt::format("[{}]", mono->type());
    std::string factors;
    for (const VarPtr& var : mono->factors()) factors += (factors.empty() ? "" : "*") + var->name();
    text += fmt::format("{:+.17g} {}", mono->coef(), factors);
  }
  if (term.constant() != 0)
    text += fmt::format("{}{:+g}", text.empty() ? "" : " ", term.constant());
  return text;
}

class NonlinearTermsTest : public LogicTest {
 public:
  NonlinearTermsTest() {
    run("var x >= 1 <= 2; var y; var X(2, 2) >= 1; var V(2, 3); var W(3, 2);");
  }

  std::string definition(const std::string& name) {
    const Var& v = var(name);
    EXPECT_EQ(v.varClass(), kAuxiliary) << name;
    EXPECT_EQ(v.lower(), -kInfinity) << name;
    EXPECT_EQ(v.upper(), kInfinity) << name;
    return v.definition() ? monoText(*v.definition()) : "(none)";
  }
  std::string value(const std::string& name) { return monoText(*assigned(name)->asTerm()); }
  std::vector<std::string> cells(const std::string& name) {
    std::vector<std::string> texts;
    for (const TermPtr& cell : assigned(name)->asNmTerm()->cells())
      texts.push_back(monoText(*cell));
    return texts;
  }
  std::vector<std::string> auxiliaries() {
    std::vector<std::string> names;
    for (const auto& [name, v] : model().variables())
      if (v->isAuxiliary()) names.push_back(name);
    return names;
  }
};

TEST_F(NonlinearTermsTest, QuotientsAndFractions) {
  run("subto c: y / x + y / x >= 1;");
  EXPECT_EQ(definition("@@c_1_a_0"), "+1 y");
  EXPECT_EQ(definition("@@c_1_b_1"), "+1 x");
  EXPECT_EQ(definition("@@c_1_b_frac_2"), "[24]+1 @@c_1_b_1");
  // The second quotient takes the next numbers.
  EXPECT_EQ(definition("@@c_1_b_frac_5"), "[24]+1 @@c_1_b_4");
  run("subto d: 3 / (x + 1) <= 2;");
  EXPECT_EQ(definition("@@d_1_frac_6"), "+1 x +1");
  EXPECT_EQ(definition("@@d_1_b_frac_7"), "[24]+3 @@d_1_frac_6");
  // Quotients are defined variables only: "@@" collects none of them.
  EXPECT_TRUE(collected().empty());

  run("e = y / x; f = 3 / (x + 1);");
  // An assignment names its auxiliaries after the assigned name.
  EXPECT_EQ(value("e"), "+1 @@e_1_a_8*@@e_1_b_frac_10");
  EXPECT_EQ(value("f"), "+1 @@f_1_b_frac_12");
  // A named operand keeps its own term.
  run("g = x + 1; h = g / y;");
  EXPECT_EQ(value("g"), "+1 x +1");
}

TEST_F(NonlinearTermsTest, PowersOnTheirOwnCounter) {
  run("subto c: x^2 + (x + y)^3 + x^0 <= 10;");
  EXPECT_EQ(auxiliaries(), (std::vector<std::string>{"@@_r_pow_0", "@@_r_pow_2", "@@_t_pow_1"}));
  EXPECT_EQ(definition("@@_r_pow_0"), "[22]+2 x");
  EXPECT_EQ(definition("@@_t_pow_1"), "+1 x +1 y");
  EXPECT_EQ(definition("@@_r_pow_2"), "[22]+3 @@_t_pow_1");
  EXPECT_EQ(model().powerAuxCounter(), 3);
  EXPECT_EQ(model().auxVariableCounter(), 0);

  // Exponents 0 and 1 make nothing: the constant 1 and the base itself.
  run("a = x^0; e = x + y; o = e^1; b = (2*x)^2; M = X^2; I = X^1;");
  EXPECT_EQ(value("a"), "+1");
  EXPECT_EQ(value("o"), "+1 x +1 y");
  EXPECT_EQ(cells("I"), (std::vector<std::string>{"+1 X@@0", "+1 X@@1", "+1 X@@2", "+1 X@@3"}));
  EXPECT_EQ(value("b"), "+1 @@_r_pow_4");
  EXPECT_EQ(definition("@@_t_pow_3"), "+2 x");
  EXPECT_EQ(cells("M"), (std::vector<std::string>{"+1 @@_r_pow_5", "+1 @@_r_pow_6", "+1 @@_r_pow_7",
                                                  "+1 @@_r_pow_8"}));
  EXPECT_EQ(definition("@@_r_pow_6"), "[22]+2 X@@1");

  const NodePtr base = CodeNode::createString(&instance_.parser(), "s");
  qarn_test::expectError(
      [&] {
        runTree("p", tree(i_term_power, {base, CodeNode::createNumber(&instance_.parser(), 2)}));
      },
      ErrorKind::TypeError,
      "unsupported operand type(s) for '^' operator or pow() function : 'string'");
}

TEST_F(NonlinearTermsTest, FunctionCodeTables) {
  const struct {
    const char* name;
    int32_t term;
    int32_t tensor;
  } cases[] = {
      {"exp", 3, 4},   {"sqrt", 4, 1},    {"log10", 5, 0},  {"log", 6, 3},   {"ln", 6, 5},
      {"cos", 8, 7},   {"acos", 11, 10},  {"atan2", 13, 0}, {"fabs", 20, 0}, {"abs", 20, 18},
      {"pow", 22, 20}, {"sgnpow", 23, 0}, {"log2", 38, 24}, {"logb", 38, 0}, {"log1p", 39, 25},
      {"I", 0, 2},     {"det", 0, 31},    {"tr", 0, 32},    {"floor", 0, 0}, {"Exp", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(termFunctionCode(c.name), c.term) << c.name;
    EXPECT_EQ(ndFunctionCode(c.name), c.tensor) << c.name;
  }
}

TEST_F(NonlinearTermsTest, FunctionsOfTerms) {
  run("subto c: exp(x + y) + log(x) <= 5;");
  EXPECT_EQ(definition("@@c_1_t_0"), "+1 x +1 y");
  EXPECT_EQ(definition("@@c_1_r_1"), "[3]+1 @@c_1_t_0");
  EXPECT_EQ(definition("@@c_1_t_2"), "+1 x");
  EXPECT_EQ(definition("@@c_1_r_3"), "[6]+1 @@c_1_t_2");

  // pow's exponent is 1, so it is its operand and makes nothing; log2 is a
  // multiple of ln, log1p ln of the operand plus 1.
  run("e = x + y; a = pow(x + 1); p = pow(e); b = log2(x); l = log1p(e); d = acos(y);");
  EXPECT_EQ(value("a"), "+1 x +1");
  EXPECT_EQ(value("p"), "+1 x +1 y");
  EXPECT_EQ(value("b"), "+1.4426950408889634 @@b_1_r_5");
  EXPECT_EQ(definition("@@b_1_r_5"), "[6]+1 @@b_1_t_4");
  EXPECT_EQ(definition("@@l_1_t_6"), "+1 x +1 y +1");
  EXPECT_EQ(value("e"), "+1 x +1 y") << "a named operand is copied before the addend";
  EXPECT_EQ(definition("@@d_1_r_9"), "[11]+1 @@d_1_t_8");
  EXPECT_EQ(value("d"), "+1 @@d_1_r_9");
  EXPECT_TRUE(collected().empty());

  const Counts before = counts();
  expectFailure("subto f: floor(x) <= 3;", ErrorKind::TypeError,
                "Input arguments of function \"floor\" should be constant expression.");
  expectFailure("g = erf(X);", ErrorKind::TypeError,
                "Input arguments of function \"erf\" should be constant expression.");
  EXPECT_TRUE(counts() == before);
}

TEST_F(NonlinearTermsTest, FunctionsOfTermMatricesCellByCell) {
  run("subto m: log2(X) <= 3;");
  // Cell i's auxiliaries take the statement's row name followed by i.
  EXPECT_EQ(definition("@@m_10_t_0"), "+1 X@@0");
  EXPECT_EQ(definition("@@m_10_r_1"), "[6]+1 @@m_10_t_0");
  EXPECT_EQ(definition("@@m_13_r_7"), "[6]+1 @@m_13_t_6");
  EXPECT_EQ(rowOf("m_1"), "+1.4427 @@m_10_r_1 <= 3");
  EXPECT_EQ(rowOf("m_4"), "+1.4427 @@m_13_r_7 <= 3");
  run("a = log1p(X); b = sqrt(X);");
  EXPECT_EQ(cells("a")[1], "+1 @@a_11_r_11");
  EXPECT_EQ(definition("@@a_11_t_10"), "+1 X@@1 +1");
  EXPECT_EQ(definition("@@a_11_r_11"), "[6]+1 @@a_11_t_10");
  EXPECT_EQ(cells("b")[3], "+1 @@b_13_r_23");
  EXPECT_EQ(definition("@@b_13_r_23"), "[4]+1 @@b_13_t_22");
  run("p = pow(X + 1);");
  EXPECT_EQ(cells("p")[2], "+1 X@@2 +1");
  EXPECT_EQ(model().auxVariableCounter(), 24);
}

TEST_F(NonlinearTermsTest, ElementwiseProducts) {
  run("a = x .* y; b = (x + 1) .* (y + 2); c = V .* V; d = V .* W;");
  EXPECT_EQ(value("a"), "+1 x*y");
  EXPECT_EQ(value("b"), "+1 x*y +2 x +1 y +2");
  EXPECT_EQ(*assigned("c")->asNmTerm()->shape(), (Shape{2, 3}));
  EXPECT_EQ(cells("c")[4], "+1 V@@4*V@@4");
  // Six cells each: paired by storage position, the left operand's shape.
  EXPECT_EQ(*assigned("d")->asNmTerm()->shape(), (Shape{2, 3}));
  EXPECT_EQ(cells("d")[1], "+1 V@@1*W@@1");
  EXPECT_TRUE(auxiliaries().empty());

  const char* mismatch = "shapes of two operand are not matched when call .* ";
  expectFailure("e = X .* V;", ErrorKind::TypeError, mismatch);
  expectFailure("f = 2 .* V;", ErrorKind::TypeError, mismatch);
}

TEST_F(NonlinearTermsTest, Transposes) {
  run("a = V'; b = (V + 1)';");
  EXPECT_EQ(*assigned("a")->asNmTerm()->shape(), (Shape{3, 2}));
  // Cell (j, i) of the transpose is cell (i, j) of V.
  EXPECT_EQ(cells("a"), (std::vector<std::string>{"+1 V@@0", "+1 V@@3", "+1 V@@1", "+1 V@@4",
                                                  "+1 V@@2", "+1 V@@5"}));
  EXPECT_EQ(cells("b")[1], "+1 V@@3 +1");

  // The operand matrix is left as it was.
  run("m = V + 1; t = m';");
  EXPECT_EQ(cells("m")[1], "+1 V@@1 +1");
  EXPECT_EQ(cells("t")[1], "+1 V@@3 +1");

  run("var z{1..3};");
  expectFailure("u = z';", ErrorKind::TypeError,
                "unsupported operand type(s) for transpose: 'symbol'");
  qarn_test::expectError(
      [&] {
        runTree("p", tree(i_term_transpose, {CodeNode::createString(&instance_.parser(), "s")}));
      },
      ErrorKind::TypeError, "unsupported operand type(s) for transpose: 'string'");
}

TEST_F(NonlinearTermsTest, TensorOperandsBecomeTensorAuxiliaries) {
  instance_.parser().setModelMode(IRActionController::kVectorMode);
  run("var A(2, 2) >= 1; var B(2, 2);");
  // d and e: the product of a tensor expression with a matrix, written on either side,
  // with the side name (d) or in the form without it (e).
  run("a = sqrt(A); b = A'; d = [1, 2; 3, 4] .* A; e = A .* [y, y; y, y];");
  const struct {
    const char* name;
    int32_t op;
    bool coefficient;
  } cases[] = {{"a", 1, false}, {"b", 26, false}, {"d", 33, true}, {"e", 33, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NDExpr& expression = *assigned(c.name)->asNdExpr();
    ASSERT_EQ(expression.monomials().size(), 1u);
    const NDMono& mono = *expression.monomials()[0];
    EXPECT_EQ(mono.op(), c.op);
    EXPECT_EQ(mono.coefficient() != nullptr, c.coefficient);
    ASSERT_EQ(mono.operands().size(), 1u);
    EXPECT_EQ(mono.operands()[0]->varClass(), NDVar::kAuxiliary);
    EXPECT_EQ(mono.operands()[0]->name().rfind("QARN_TENSOR_GRAPH_AUX_VAR_", 0), 0u);
  }
  expectFailure("g = log10(A);", ErrorKind::TypeError, "Function \"log10\"  is not supported.");
  expectFailure("f = A .* B;", ErrorKind::TypeError,
                "unsupported operand type(s) for .* : 'ndexpr' and 'ndexpr'");
}

}  // namespace
}  // namespace core
