/*
 * Pins down how Term and Mono print, merge, combine and bound expressions. The tests build sums
 * from the fixture's variables, mostly through makeTerm, then compare the exact text,
 * coefficients, counts or pointers of the result. Much of the checking concerns sharing: some
 * operations copy monomials, while others move or share them with the operand, so tests often look
 * at the operands again afterwards. Texts list monomials in stored order, so a change of order or
 * merging shows up as a failed string.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AlgebraFixtures.h"
#include "TestSupport.h"
#include "algebra/Mono.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Tuple.h"

using namespace core;
using qarn_test::makeTerm;
using qarn_test::makeVar;

namespace {

// GoogleTest builds a new fixture for each test, so bounds or values changed in one test do not
// reach the next.
class TermTest : public ::testing::Test {
 protected:
  VarPtr x = makeVar("x");
  VarPtr y = makeVar("y");
  VarPtr z = makeVar("z");
};

TEST_F(TermTest, EmptyTermProperties) {
  Term empty;
  EXPECT_EQ(empty.degree(), 0);
  EXPECT_TRUE(empty.isLinear());
  EXPECT_TRUE(empty.isPolynomial());
  EXPECT_TRUE(empty.isAllInteger());
  EXPECT_FALSE(empty.isSingleVar());
  EXPECT_EQ(empty.hash(), 0u);
  struct {
    double constant;
    const char* text;
  } cases[] = {{0, "0"}, {3, "3"}, {-2.5, "-2.5"}, {kInfinity, "inf"}, {-kInfinity, "-inf"}};
  // The same term is reused, so setConstant has to replace the constant: after 3, setting -2.5
  // must print -2.5 and not 0.5.
  for (const auto& c : cases) {
    empty.setConstant(c.constant);
    EXPECT_EQ(empty.toString(), c.text);
    EXPECT_EQ(empty.text(0), c.text);
  }
}

TEST_F(TermTest, MonomialTexts) {
  // The coefficient's role depends on the type. In a product it multiplies, and 1 or -1 shrinks to
  // a bare sign. For kPower and kSignedPower it is the exponent, so 2 gives (x)^2, and a kPower of
  // 1 gives plain x. Function monomials print it in front unless it is 1, and -1 stays written out
  // as -1*ln(x).
  struct {
    double coef;
    std::vector<VarPtr> factors;
    int32_t type;
    const char* text;
  } cases[] = {
      {-1, {x}, kProduct, "-x"},
      {2.5, {x, y}, kProduct, "2.5*x*y"},
      {3, {x, x}, kProduct, "3*x*x"},
      {kInfinity, {x}, kProduct, "inf*x"},
      {2, {x}, kPower, "(x)^2"},
      {1, {x}, kPower, "x"},
      {0.5, {x}, kSignedPower, "(x)^0.5"},
      {1, {x}, kAtan2, "atan(x)"},
      {1, {x}, kLog1p, "ln(x + 1)"},
      {1, {x}, kAbs, "|x|"},
      {1, {x, y}, kExp, "e^(x*y)"},
      {1, {x}, 30, "f(x)"},
      {1, {x}, kIndicatorOne, "f(x)"},
      // A function monomial shows its coefficient as well as its function.
      {2, {x}, kSqrt, "2*sqrt(x)"},
      {-1, {x}, kLn, "-1*ln(x)"},
      {3, {x}, 30, "3*f(x)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Mono(c.coef, c.factors, c.type).toString(3), c.text) << c.text;
}

TEST_F(TermTest, TermTextsJoinMonomialsAndConstant) {
  EXPECT_EQ(makeTerm({{2, {x}}, {1, {y}}, {-3, {z}}}, 5)->toString(), "2*x +y -3*z +5");
  EXPECT_EQ(makeTerm({{2, {x}}}, -2.5)->toString(), "2*x -2.5");
  EXPECT_EQ(makeTerm({{1, {x}}}, 4)->toString(), "x +4");

  auto many = std::make_shared<Term>();
  // addProduct does not merge: fifteen monomials in x stay separate. Fifteen is also the longest
  // sum still written in full; the sixteenth switches to the first three, dots and the last.
  for (int i = 1; i <= 15; ++i) many->addProduct(x, i);
  EXPECT_EQ(many->toString(),
            "x +2*x +3*x +4*x +5*x +6*x +7*x +8*x +9*x +10*x +11*x +12*x +13*x +14*x +15*x");
  many->addProduct(y, 16);
  EXPECT_EQ(many->toString(), "x +2*x +3*x ...  16*y");
}

TEST_F(TermTest, TextModeZeroShowsALoneVariableInMode1) {
  // With coefficient 1 and constant 0, mode 0 describes the variable itself by its bounds and
  // value. A coefficient of 2 or a constant of 1 is enough to get the ordinary sum text back.
  EXPECT_EQ(makeTerm({{1, {x}}})->text(0), "real [lb, ub, val] = [-inf, +inf, 0.000000]");
  EXPECT_EQ(makeTerm({{1, {x}}})->text(3), "x");
  EXPECT_EQ(makeTerm({{2, {x}}})->text(0), "2*x");
  EXPECT_EQ(makeTerm({{1, {x}}}, 1)->text(0), "x +1");
}

TEST_F(TermTest, ProductRuleKeepsEqualFactorsTogether) {
  Mono xy(1, std::vector<VarPtr>{x, y}, kProduct);
  // The coefficients multiply to 1 * 2 = 2, and the new x is placed beside the x already there,
  // giving x, x, y instead of x, y, x.
  MonoPtr product = Mono::times(xy, Mono(2, x));
  EXPECT_EQ(product->factors(), (std::vector<VarPtr>{x, x, y}));
  EXPECT_EQ(product->coef(), 2);
  EXPECT_EQ(xy.size(), 2);  // times leaves its operands alone

  // Factors are compared without regard to order but with their counts. y, x, x matches x, x, y,
  // while x, y, y has the same size and the same variables and still differs. Monomials that match
  // must also hash alike.
  Mono yxx(1, std::vector<VarPtr>{y, x, x}, kProduct);
  Mono xyy(1, std::vector<VarPtr>{x, y, y}, kProduct);
  EXPECT_TRUE(product->sameFactors(yxx));
  EXPECT_EQ(product->factorHash(), yxx.factorHash());
  EXPECT_FALSE(product->sameFactors(xyy));
  EXPECT_FALSE(product->sameFactors(xy));
  EXPECT_THROW(product->factor(3), std::out_of_range);
  qarn_test::expectError([] { Mono(1, std::vector<VarPtr>{}, kProduct); },
                         ErrorKind::ValueError, "a monomial needs at least one factor");
}

TEST_F(TermTest, SimplifyMergesByMode) {
  auto xMinusX = makeTerm({{1, {x}}, {-1, {x}}}, 2);
  // The coefficients 1 and -1 add up to 0, so the monomial disappears and only the constant 2 is
  // left.
  TermPtr merged = xMinusX->simplify(0);
  EXPECT_EQ(merged->monoCount(), 0);
  EXPECT_EQ(merged->constant(), 2);
  EXPECT_EQ(xMinusX->monoCount(), 2);  // the input is unchanged

  // A tiny coefficient is not treated as zero, so 1e-20 keeps its monomial.
  EXPECT_EQ(makeTerm({{1e-20, {x}}})->simplify(0)->monoCount(), 1);

  // x*y and y*x count as equal factors, so mode 0 adds 2 + 3 = 5 and leaves two monomials with z.
  auto xyyx = makeTerm({{2, {x, y}}, {3, {y, x}}, {1, {z}}});
  TermPtr all = xyyx->simplify(0);
  ASSERT_EQ(all->monoCount(), 2);
  EXPECT_EQ(all->monos()[0]->coef(), 5);
  // Mode 1 merges single-variable monomials only: the two products stay apart here, while 2*x and
  // 3*x below become one.
  TermPtr linearOnly = xyyx->simplify(1);
  EXPECT_EQ(linearOnly->monoCount(), 3);
  EXPECT_EQ(linearOnly->degree(), 2);
  EXPECT_EQ(makeTerm({{2, {x}}, {3, {x}}})->simplify(1)->monoCount(), 1);

  // Mode 0 merges a function monomial into the first of equal factors, which keeps its type.
  TermPtr typed = makeTerm({{1, {x}, kExp}, {2, {x}}})->simplify(0);
  ASSERT_EQ(typed->monoCount(), 1);
  EXPECT_EQ(typed->monos()[0]->type(), kExp);
  EXPECT_EQ(typed->monos()[0]->coef(), 3);

  // Mode 3 hands back the same term, so a change made through the result also changes the input.
  // Mode 2 returns a term with its own monomials, still unmerged.
  EXPECT_EQ(xyyx->simplify(3), xyyx);
  TermPtr copy = xyyx->simplify(2);
  EXPECT_NE(copy->monos()[0], xyyx->monos()[0]);
  EXPECT_EQ(copy->monoCount(), 3);
}

TEST_F(TermTest, AddAndSubtractInPlace) {
  auto a = makeTerm({{1, {x}}}, 1);
  auto b = makeTerm({{2, {y}}}, 2);
  // Passing true copies the monomials, so a later change to one term cannot reach the other. The
  // constants add up to 1 + 2 = 3.
  a->add(b, true);
  EXPECT_EQ(a->toString(), "x +2*y +3");
  EXPECT_NE(a->monos()[1], b->monos()[0]);

  a->add(b, false);  // moves b's monomials, b keeps its constant
  EXPECT_EQ(a->toString(), "x +2*y +2*y +5");
  EXPECT_EQ(b->monoCount(), 0);
  EXPECT_EQ(b->constant(), 2);

  auto c = makeTerm({{3, {z}}}, 1);
  auto d = makeTerm({{1, {x}}});
  // Negating in place also changes c, whose coefficient goes from 3 to -3. Callers that still need
  // the operand must ask for a copy.
  d->subtract(c, false);  // both share the negated monomial
  EXPECT_EQ(d->toString(), "x -3*z -1");
  EXPECT_EQ(c->monos()[0], d->monos()[1]);
  EXPECT_EQ(c->monos()[0]->coef(), -3);

  auto e = makeTerm({{1, {x}}}, 1);
  // Source and destination are the same list here, so appending must not lose monomials or run on
  // over the ones just added.
  e->add(e, false);  // adding a term to itself doubles it
  EXPECT_EQ(e->toString(), "x +x +2");
  e->subtract(e, false);
  EXPECT_EQ(e->simplify(0)->toString(), "0");
  EXPECT_EQ(e->plusAssign(makeTerm({}, 1), true), e);
}

TEST_F(TermTest, PlusMinusMultiplyAndScale) {
  auto a = makeTerm({{1, {x}}}, 1);
  auto b = makeTerm({{1, {x}}}, -1);
  EXPECT_EQ(a->plus(b)->toString(), "x +x");
  EXPECT_EQ(a->minus(b)->toString(), "x -x +2");
  // (x + 1) * (x - 1) yields -x and +x, which multiply merges away. plus and minus above leave x
  // +x and x -x unmerged.
  EXPECT_EQ(a->multiply(b)->toString(), "x*x -1");
  EXPECT_EQ(a->toString(), "x +1");

  auto scaled = makeTerm({{2, {x}}, {1, {y}}}, 3);
  scaled->scale(-2);
  EXPECT_EQ(scaled->toString(), "-4*x -2*y -6");
  // Scaling by zero removes the monomials instead of keeping them with coefficient 0.
  scaled->scale(0);
  EXPECT_EQ(scaled->monoCount(), 0);
  EXPECT_EQ(scaled->constant(), 0);
}

TEST_F(TermTest, LinearBounds) {
  VarPtr bx = makeVar("x", 0, 4);
  VarPtr by = makeVar("y", 1, 2);
  auto term = makeTerm({{2, {bx}}, {-3, {by}}}, 1);
  // A negative coefficient takes the opposite bound of its variable: the lower bound is 2*0 - 3*2
  // + 1 = -5 and the upper is 2*4 - 3*1 + 1 = 6.
  EXPECT_EQ(term->lowerBound(), Bound::finite(-5));
  EXPECT_EQ(term->upperBound(), Bound::finite(6));
  by->tightenUpperBound(Bound::plusInfinity(), true);
  EXPECT_EQ(term->lowerBound(), Bound::plusInfinity());
  EXPECT_EQ(term->upperBound(), Bound::finite(6));
}

TEST_F(TermTest, Tests) {
  VarPtr i = makeVar("i", 0, 10, kInteger);
  VarPtr b = makeVar("b", 0, 1, kBinary);
  EXPECT_TRUE(makeTerm({{1, {i}}, {2, {b, x}}})->isAllInteger());
  EXPECT_FALSE(makeTerm({{1, {i}}, {2, {x, b}}})->isAllInteger());
  EXPECT_TRUE(makeTerm({{1, {x}}})->isSingleVar());
  EXPECT_FALSE(makeTerm({{1, {x}}}, 1)->isSingleVar());
  EXPECT_FALSE(makeTerm({{2, {x}}})->isSingleVar());
  EXPECT_TRUE(makeTerm({{1, {x}, kIndicatorZero}})->isLinear());
  EXPECT_FALSE(makeTerm({{1, {x}, kExp}})->isPolynomial());
  EXPECT_TRUE(makeTerm({{1, {x, y}, kIndicatorOne}})->isPolynomial());
  // The degree is the largest factor count among the monomials, here 3 from x*y*z, and not their
  // sum.
  EXPECT_EQ(makeTerm({{1, {x}}, {1, {x, y, z}}})->degree(), 3);
}

TEST_F(TermTest, MakeIndicator) {
  auto indicator = makeTerm({{1, {x}}, {1, {y}}});
  // Only the first monomial becomes the indicator, and false selects kIndicatorZero. The body's
  // monomial follows the two from the indicator term, making three, and its constant 1 is carried
  // over.
  TermPtr result = Term::makeIndicator(indicator, makeTerm({{2, {z}}}, 1), false);
  EXPECT_EQ(result->monos()[0]->type(), kIndicatorZero);
  EXPECT_EQ(result->monos()[1]->type(), kProduct);
  EXPECT_EQ(result->monoCount(), 3);
  EXPECT_EQ(result->constant(), 1);
  EXPECT_EQ(indicator->monos()[0]->type(), kProduct);
  qarn_test::expectError(
      [&] { Term::makeIndicator(std::make_shared<Term>(), indicator, true); },
      ErrorKind::ValueError, "an indicator term needs a variable");
}

TEST_F(TermTest, CollectVarSetExpandsDefinitions) {
  VarPtr b = qarn_test::makeAux("b", makeTerm({{1, {y, z}}}));
  VarPtr a = qarn_test::makeAux("a", makeTerm({{1, {x}}, {1, {b}}, {1, {b, b}}}));
  VarPtr undefined = makeVar("u", -kInfinity, kInfinity, kAuxiliary);
  // Auxiliary variables are replaced by the variables of their definitions, through nested levels:
  // a leads to x and b, and b to y and z. u has no definition and stands for itself, and repeats
  // count once, which leaves four.
  VarSetPtr set = makeTerm({{1, {a}}, {2, {x, x}}, {1, {undefined}}})->collectVarSet();
  EXPECT_EQ(set->size(), 4u);
  for (const VarPtr& v : {x, y, z, undefined}) EXPECT_TRUE(set->contains(v)) << v->name();
  EXPECT_FALSE(set->contains(a));
}

TEST_F(TermTest, HashSumsCoefficientBits) {
  auto term = makeTerm({{1, {x}}, {2, {y}}}, 7);
  // Each coefficient adds the xor of the two halves of its bits: 1.0 gives 0x3ff00000 and 2.0
  // gives 0x40000000, so the sum is 0x7ff00000. The constant 7 takes no part.
  uint32_t expected = 0;
  for (double c : {1.0, 2.0}) {
    uint64_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    expected += static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
  }
  EXPECT_EQ(term->hash(), expected);
  // Other variables, types and order give the same hash, so equal hashes do not prove equal terms.
  EXPECT_EQ(makeTerm({{1, {z}, kExp}, {2, {x}}})->hash(), expected);
}

TEST_F(TermTest, EntryForms) {
  auto key = std::make_shared<Tuple>();
  EntryPtr entry = makeEntry(key, x);
  Term term;
  term.addVar(entry);
  term.addMono(entry, 2, kExp);
  EXPECT_EQ(term.toString(), "x +2*e^(x)");
  // The entry must hold a variable; a number surfaces as the standard variant exception, not as a
  // core error.
  EXPECT_THROW(term.addVar(makeEntry(key, 1.0)), std::bad_variant_access);
}

}  // namespace
