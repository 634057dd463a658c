// Term arithmetic through model text: sums and differences, coefficients,
// negation, sums over index sets, products and their auxiliary variables,
// and the sums of term matrices.
#include <string>
#include <vector>

#include "ConstraintsFixture.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDVar.h"
#include "frontend/BaseParser.h"

namespace core {
namespace {

// Runs model text and compares the terms, rows, variables and errors it produces, mostly by their
// printed text. The constructor declares the scalars and matrices that the tests share, so the
// order of declarations inside a test starts after them. A test then assigns expressions and reads
// them back by name, or states rows and inspects the model they leave behind. Two small helpers
// flatten an assigned term matrix into cell texts and dimensions. The tensor test is the
// exception: it switches the parser's mode first and declares variables of its own.
class TermArithmeticTest : public ModelTest {
 public:
  // X and V have the same number of rows but different numbers of columns. The shape errors for X
  // + V and V * V rest on that, so changing either size changes those messages.
  TermArithmeticTest() { run("var x; var y; var z; var X(2, 2); var V(2, 3);"); }

  // The cell texts of an assigned term matrix, in storage order.
  std::vector<std::string> cells(const std::string& name) {
    std::vector<std::string> texts;
    // Storage order is row by row, so cell [r, c] of a matrix with n columns is at r * n + c. For
    // V, with three columns, [1, 1] is at 1 * 3 + 1 = 4.
    for (const TermPtr& cell : assigned(name)->asNmTerm()->cells()) texts.push_back(cell->toString());
    return texts;
  }
  std::vector<int64_t> dims(const std::string& name) { return *assigned(name)->asNmTerm()->shape(); }
};

TEST_F(TermArithmeticTest, SumsAndDifferencesOfTerms) {
  const struct {
    const char* expression;
    const char* term;
  } cases[] = {
      {"x + 1", "x +1"},
      {"1 + x", "x +1"},
      {"3 - x", "-x +3"},
      {"x - 3", "x -3"},
      {"x - y", "x -y"},
      {"1 + 2 + x", "x +3"},
      // A temporary right operand receives copies of a stored left one.
      {"x + 2*y - z + 3", "2*y +x -z +3"},
      {"-x", "-x"},
      {"-(x + 2)", "-x -2"},
      {"- - x", "x"},
      {"3 * x", "3*x"},
      {"x * 3", "3*x"},
      {"x / 4", "0.25*x"},
      {"2 * 3 * x", "6*x"},
      {"sum {i in 1..3} i * x", "x +2*x +3*x"},
      {"sum {i in 1..5 with i mod 2 == 0} i * x", "2*x +4*x"},
      {"sum {i in 1 to 0} x", "0"},
  };
  // Each case reassigns the same e. The check of the kind ends the whole test on a mismatch, so no
  // text is read from a value of another kind; even the sum over the empty range must be a term,
  // printed as 0. Like terms stay separate here: x +2*x +3*x is not gathered into 6*x.
  for (const auto& c : cases) {
    run(std::string("e = ") + c.expression + ";");
    ASSERT_EQ(assigned("e")->kind(), ValueKind::Term) << c.expression;
    EXPECT_EQ(termText("e"), c.term) << c.expression;
  }
}

TEST_F(TermArithmeticTest, StoredExpressionsAreCopiedNotChanged) {
  // Each right-hand side reads the stored e. If one of these operations appended to e's own term
  // or scaled it in place, the check that e still prints as x +y would fail.
  run("e = x + y; f = e + z; g = e - z; h = e + 2*y; k = -e; m = 3 * e;");
  // The sum uses e twice, so n must hold two copies of its monomials. Multiplying by 1 changes no
  // value, yet must not disturb e either; p is there only for its effect on e.
  run("n = sum {i in 1..2} e; p = e * 1;");
  EXPECT_EQ(termText("e"), "x +y");
  EXPECT_EQ(termText("f"), "x +y +z");
  EXPECT_EQ(termText("g"), "x +y -z");
  // Only the left operand stored: the right one's own term takes copies.
  EXPECT_EQ(termText("h"), "2*y +x +y");
  EXPECT_EQ(termText("k"), "-x -y");
  EXPECT_EQ(termText("m"), "3*x +3*y");
  EXPECT_EQ(termText("n"), "x +y +x +y");
}

TEST_F(TermArithmeticTest, LongChainsMarkTheirTreeForIterativeRelease) {
  // The count includes the leading x, so chainOf(3) gives x + x - y: odd positions add x, even
  // ones subtract y.
  auto chainOf = [](int32_t operands) {
    std::string text = "subto t: x";
    for (int32_t i = 1; i < operands; ++i) text += i % 2 ? " + x" : " - y";
    return text + " <= 1;";
  };
  BaseParser& parser = instance_.parser();
  // The two lengths sit on either side of the limit: 1001 operands leave the flag unset, 1002 set
  // it.
  for (const auto& [operands, large] : {std::pair{1001, false}, std::pair{1002, true}}) {
    // i_subto(name, i_constraint_list(i_constraint(chain, ...), i_nop))
    NodePtr tree = parsed(chainOf(operands));
    // The flag lives in the parser and outlasts one statement. Clearing it after parsing and
    // before eval means that a set flag can come only from evaluating this chain.
    parser.markLargeTree(false);
    NodePtr chain = tree->child(1)->child(0)->child(0);
    chain->eval();
    EXPECT_EQ(parser.largeTree(), large) << operands;
    // The term keeps one monomial per operand, although only x and y occur in it.
    EXPECT_EQ(chain->asTerm()->monoCount(), operands);
  }
  // Run as statements, chains of many operands cost no recursion.
  std::string sum = "subto big: x";
  for (int32_t i = 1; i < 100000; ++i) sum += " + x";
  run(sum + " <= 1;");
  // Unlike a bare term, a row gathers equal variables: the leading x and the 99999 added ones
  // become one coefficient.
  EXPECT_EQ(rowText("big_1"), "100000*x <= 1");
}

TEST_F(TermArithmeticTest, TermsBesideTermMatrices) {
  // The empty sum is a term without monomials, so b tests a term that carries just the constant 3
  // beside a matrix.
  run("var W(1); a = x + W; b = (sum {i in 1 to 0} x) + 3 + X; c = 2 - X; d = X - 2;");
  run("f = x + V; g = V - x; h = -X; k = 2 * X;");
  // W has a single cell, so adding it to a scalar term gives a plain term and not a 1 by 1 matrix.
  EXPECT_EQ(assigned("a")->kind(), ValueKind::Term);
  EXPECT_EQ(termText("a"), "x +W[0, 0]");
  EXPECT_EQ(cells("b"), (std::vector<std::string>{"X[0, 0] +3", "X[0, 1] +3", "X[1, 0] +3",
                                                  "X[1, 1] +3"}));
  EXPECT_EQ(cells("c")[1], "-X[0, 1] +2");
  EXPECT_EQ(cells("d")[1], "X[0, 1] -2");
  EXPECT_EQ(dims("f"), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(cells("f")[4], "x +V[1, 1]");
  EXPECT_EQ(cells("g")[4], "V[1, 1] -x");
  EXPECT_EQ(cells("h")[3], "-X[1, 1]");
  EXPECT_EQ(cells("k")[3], "2*X[1, 1]");
}

TEST_F(TermArithmeticTest, ProductsOfTermMatrices) {
  run("A = [1, 2, 3; 4, 5, 6]; var v(3); var W(3, 2);");
  run("a = A * v; b = V * W; c = [1, 2, 3] * W; d = x * X; f = X * x;");
  // A variable declared with one dimension acts as a column: A is 2 by 3 and v is 3 by 1, which
  // gives 2 by 1. The list [1, 2, 3] acts as a row, so c is 1 by 2.
  EXPECT_EQ(dims("a"), (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(cells("a")[1], "4*v[0, 0] +5*v[1, 0] +6*v[2, 0]");
  EXPECT_EQ(dims("b"), (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(cells("b")[0], "V[0, 0]*W[0, 0] +V[0, 1]*W[1, 0] +V[0, 2]*W[2, 0]");
  EXPECT_EQ(dims("c"), (std::vector<int64_t>{1, 2}));
  // The factors keep the order in which they were written, so d and f print differently although
  // their products are equal.
  EXPECT_EQ(cells("d")[2], "x*X[1, 0]");
  EXPECT_EQ(cells("f")[2], "X[1, 0]*x");
  // Every factor above is a single variable or a number, so no product needed an auxiliary
  // variable to stand for a sum.
  for (const auto& [name, v] : model().variables()) EXPECT_FALSE(v->isAuxiliary()) << name;
}

TEST_F(TermArithmeticTest, ProductsOfTermsAndTheirAuxiliaryVariables) {
  run("subto q: (x + 1) * y <= 4;");
  // The name is built from the row, the side of the factor and a running number. Both factors get
  // a variable, even the plain y, because the other factor is a sum.
  const Var& a = var("@@q_1_a_0");
  const Var& b = var("@@q_1_b_1");
  for (const Var* aux : {&a, &b}) {
    EXPECT_EQ(aux->varClass(), kAuxiliary);
    EXPECT_EQ(aux->lower(), -kInfinity);
    EXPECT_EQ(aux->upper(), kInfinity);
  }
  EXPECT_EQ(a.definition()->toString(), "x +1");
  EXPECT_EQ(b.definition()->toString(), "y");
  const Cons& q = row("q_1");
  ASSERT_EQ(q.quadratics().size(), 1u);
  // Comparing addresses shows that the row refers to the model's own variable objects and not to
  // copies.
  EXPECT_EQ(q.quadratics()[0].first.get(), &a);
  EXPECT_EQ(q.quadratics()[0].second.get(), &b);
  EXPECT_EQ(q.quadratics()[0].coef, 1);

  const size_t variables = model().variables().size();
  run("subto p: x * y + (2*x) * (3*y) + 5 * (x + 1) <= 3;");
  EXPECT_EQ(model().variables().size(), variables) << "no auxiliary variable";
  // The products merge as 1 + 2 * 3 = 7. The constant of 5 * (x + 1) moves to the right-hand side,
  // 3 - 5 = -2.
  EXPECT_EQ(rowText("p_1"), "7*x*y +5*x <= -2");
  run("subto r: x * (y + z) >= 0;");
  // The number runs on across rows: q took 0 and 1, p took none, and the left factor of r takes 2.
  EXPECT_EQ(var("@@r_1_b_3").definition()->toString(), "y +z");
}

// `print` shows every part of a row or objective, quadratic and nonlinear
// ones too, and a factor that stands for a sum in parentheses.
TEST_F(TermArithmeticTest, PrintedProductsShowEveryFactor) {
  const struct {
    const char* name;
    const char* statement;
    const char* expected;
  } cases[] = {
      {"o", "minimize o: (x + 1) * y + exp(x);", "minimize (x +1)*y +e^(x)"},
      {"c", "subto c: x / y + (x+1)*y <= 3;", "(x +1)*y +x*1/(y) <= 3"},
      {"d", "subto d: (x - 1) * (y + z) >= 2;", "(x -1)*(y +z) >= 2"},
      {"e", "subto e: -(x + 1) * y <= 1;", "(-x -1)*y <= 1"},
      {"f", "subto f: x * (y + 1) * 2 <= 1;", "2*x*(y +1) <= 1"},
      {"g", "subto g: 2 <= (x + 1) * y + x <= 3;", "2 <= (x +1)*y +x <= 3"},
      {"p", "maximize p: 3 * x * (y + z) - x;", "maximize 3*x*(y +z) -x"},
      // Degree three: the whole term is the row's nonlinear part.
      {"h", "subto h: x * y * z <= 1;", "x*y*z <= 1"},
      {"k", "subto k: x * y * (z + 1) <= 5;", "x*y*(z +1) <= 5"},
      {"m", "subto m: 1 / (x + 1) + (x + y) * (x + y) * z >= 0;",
       "1/(x +1) +(x +y)*(x +y)*z >= 0"},
      {"q", "minimize q: exp(x + 1) * (y - 2) + x * y * z;", "minimize e^(x +1)*(y -2) +x*y*z"},
  };
  for (const auto& c : cases) {
    const std::string text = printed(std::string(c.statement) + " print " + c.name + ";");
    // The last indented line of the output is the printed entry. The offset of 5 below skips the
    // line break and the four spaces.
    const size_t entry = text.rfind("\n    ");
    ASSERT_NE(entry, std::string::npos) << text;
    EXPECT_EQ(text.substr(entry + 5), std::string(c.expected) + "\n") << c.statement;
  }
  // A stored expression prints its factors the same way.
  run("s = (x + 1) * (y + z) - 2 * z * (x - y);");
  EXPECT_EQ(termText("s"), "(x +1)*(y +z) -2*z*(x -y)");
}

// sum() adds the cells; norm1() adds their absolute values and norm2() is
// the square root of the sum of their squares, as written out by hand.
TEST_F(TermArithmeticTest, TermMatrixSumsAndNorms) {
  run("a = sum(X); b = norm1(X + 1); c = norm2(x + y); d = norm2([x, 3, y - 1]);"
      "e = sqrt(x^2 + (y - 1)^2 + 9);");
  EXPECT_EQ(termText("a"), "X[0, 0] +X[0, 1] +X[1, 0] +X[1, 1]");
  EXPECT_EQ(termText("b"), "|X[0, 0] +1| +|X[0, 1] +1| +|X[1, 0] +1| +|X[1, 1] +1|");
  EXPECT_EQ(termText("c"), "sqrt((x +y)^2)");
  // The constant 3 stands in the middle of d's list, but its square joins the term's constant and
  // prints last, just as the 9 in e does.
  EXPECT_EQ(termText("d"), termText("e"));
}

TEST_F(TermArithmeticTest, ErrorsOfTermArithmetic) {
  run("var T(2, 2, 2); A = [1, 2];");
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"subto e1: \"a\" + x >= 0;", ErrorKind::TypeError,
       "unsupported operand type(s) for +: 'string' and 'term'"},
      {"subto e2: x - \"a\" >= 0;", ErrorKind::TypeError,
       "unsupported operand type(s) for -: 'string' and 'term'"},
      {"subto e3: \"a\" * x >= 0;", ErrorKind::TypeError,
       "unsupported operand type(s) for coeff: 'string' and 'term'"},
      {"subto e4: x >= \"a\";", ErrorKind::TypeError, "unsupported operand type: 'string'"},
      {"subto e5: X + V <= 0;", ErrorKind::ShapeError,
       "terms involved in matrix addition must have same shape"},
      {"subto e6: V * V <= 0;", ErrorKind::ShapeError,
       "[op=*]the shape of two operator is not matched: (2,3) v.s. (2,3)"},
      {"subto e7: A * T <= 0;", ErrorKind::ShapeError,
       "[op=*]a matrix product needs operands of one or two dimensions: (1,2) v.s. (2,2,2)"},
  };
  // The cases share one instance, so each failed statement must leave it fit to run the next.
  for (const auto& c : cases) expectFailure(c.statement, c.kind, c.message);
}

TEST_F(TermArithmeticTest, TensorExpressions) {
  // The mode must change before a and b are declared, since their declarations decide that they
  // become tensor variables.
  instance_.parser().setModelMode(IRActionController::kVectorMode);
  run("var a(2); var b(2); p = a * b; s = a + 1; t = 2 - a; n = -a; c = 3 * a; d = a + [1; 2];");
  const auto& tensorVars = model().tensorVariables();
  NDVarPtr first = tensorVars.at("QARN_TENSOR_GRAPH_AUX_VAR_1");
  NDVarPtr second = tensorVars.at("QARN_TENSOR_GRAPH_AUX_VAR_2");
  EXPECT_EQ(first->definition()->monomials()[0]->operands()[0]->name(), "a");
  EXPECT_EQ(second->definition()->monomials()[0]->operands()[0]->name(), "b");
  const NDExpr& product = *assigned("p")->asNdExpr();
  ASSERT_EQ(product.monomials().size(), 1u);
  EXPECT_EQ(product.monomials()[0]->operands().size(), 2u);
  // The product refers to the auxiliary variables and not to a and b, which appear only in the
  // definitions of those variables.
  EXPECT_EQ(product.monomials()[0]->operands()[0], first);

  // A constant beside a tensor expression becomes a constant monomial.
  const NDExpr& shifted = *assigned("s")->asNdExpr();
  ASSERT_EQ(shifted.monomials().size(), 2u);
  EXPECT_EQ(shifted.monomials()[1]->coefficient()->cells()[0]->constant(), 1);
  const NDExpr& difference = *assigned("t")->asNdExpr();
  // The tensor part comes first whatever the order in the text: 2 - a is stored as -1 times a,
  // followed by the constant 2.
  EXPECT_EQ(difference.monomials()[0]->coefficient()->cells()[0]->constant(), -1);
  EXPECT_EQ(difference.monomials()[1]->coefficient()->cells()[0]->constant(), 2);
  // Negation clones: the variable's own expression keeps no coefficient.
  EXPECT_EQ(assigned("n")->asNdExpr()->monomials()[0]->coefficient()->cells()[0]->constant(), -1);
  const NDMono& scaled = *assigned("c")->asNdExpr()->monomials()[0];
  EXPECT_TRUE(scaled.coefficientOnLeft());
  // Scaling wraps a in a new auxiliary variable. Its number is 3 because the product took 1 and 2,
  // while the sum, the difference and the negation took none.
  EXPECT_EQ(scaled.operands()[0]->name(), "QARN_TENSOR_GRAPH_AUX_VAR_3");
  EXPECT_EQ(assigned("d")->asNdExpr()->monomials().size(), 2u);

  expectFailure("e = a + \"s\";", ErrorKind::TypeError,
                "unsupported operand type(s) for +: 'ndexpr' and 'string'");
}

}  // namespace
}  // namespace core
