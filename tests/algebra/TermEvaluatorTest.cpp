// Values of terms, row bodies and objectives at the variables' values:
// every kind of monomial, values outside a function's domain, auxiliary
// variables through their definitions, long and shared chains of them, and
// the records built on the evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AlgebraFixtures.h"
#include "TestSupport.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "algebra/TermEvaluator.h"

using namespace core;
using qarn_test::makeAux;
using qarn_test::makeTerm;
using qarn_test::makeVar;
using qarn_test::Summand;

namespace {

double valueOf(const TermPtr& term) { return TermEvaluator().value(*term); }

TEST(TermEvaluatorTest, EveryKindOfMonomial) {
  VarPtr x = makeVar("x"), y = makeVar("y"), h = makeVar("h"), n = makeVar("n");
  x->setValue(2);
  y->setValue(-3);
  h->setValue(0.5);
  n->setValue(1e-17);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    Summand mono;
    double expected;
  } cases[] = {
      {"product with a repeated factor", {2.5, {x, x, y}}, -30},
      {"exponential, scaled", {2, {x}, kExp}, 2 * std::exp(2.0)},
      {"square root", {1, {x}, kSqrt}, std::sqrt(2.0)},
      {"base-10 logarithm of a product", {1, {x, h}, kLog10}, 0},
      {"natural logarithm", {3, {x}, kLn}, 3 * std::log(2.0)},
      {"sine", {1, {y}, kSin}, std::sin(-3.0)},
      {"cosine", {1, {y}, kCos}, std::cos(-3.0)},
      {"tangent", {1, {h}, kTan}, std::tan(0.5)},
      {"arc sine", {1, {h}, kAsin}, std::asin(0.5)},
      {"arc cosine", {1, {h}, kAcos}, std::acos(0.5)},
      {"arc tangent", {1, {y}, kAtan}, std::atan(-3.0)},
      {"two-argument arc tangent: the coefficient is the second",
       {-1, {x}, kAtan2},
       std::atan2(2.0, -1.0)},
      {"hyperbolic sine", {1, {y}, kSinh}, std::sinh(-3.0)},
      {"hyperbolic cosine", {1, {y}, kCosh}, std::cosh(-3.0)},
      {"hyperbolic tangent", {1, {h}, kTanh}, std::tanh(0.5)},
      {"inverse hyperbolic sine", {1, {y}, kAsinh}, std::asinh(-3.0)},
      {"inverse hyperbolic cosine", {1, {x}, kAcosh}, std::acosh(2.0)},
      {"inverse hyperbolic tangent", {1, {h}, kAtanh}, std::atanh(0.5)},
      {"absolute value, scaled", {-2, {y}, kAbs}, -6},
      {"sign", {4, {y}, kSign}, -4},
      {"sign of a magnitude below 1e-16", {1, {n}, kSign}, 0},
      {"power: the coefficient is the exponent", {3, {y}, kPower}, -27},
      {"fractional power of a product", {0.5, {x, x}, kPower}, 2},
      {"signed power", {2, {y}, kSignedPower}, -9},
      {"reciprocal: the coefficient over the product", {6, {x, y}, kReciprocal}, -1},
      {"base-2 logarithm", {1, {x}, kLog2}, 1},
      {"logarithm of one plus", {1, {h}, kLog1p}, std::log1p(0.5)},
      {"indicator: not part of the value", {1, {x}, kIndicatorOne}, 0},
      {"indicator for 0", {1, {x}, kIndicatorZero}, 0},
      {"a type without a function", {1, {x}, 30}, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double value = valueOf(makeTerm({c.mono}));
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_NEAR(value, c.expected, 1e-15 * std::max(1.0, std::fabs(c.expected)));
  }
  // The constant and the monomials, summed.
  EXPECT_EQ(valueOf(makeTerm({{2, {x}}, {1, {x, y}}}, 10)), 8);
  EXPECT_EQ(valueOf(makeTerm({}, -2.5)), -2.5);
}

// The numbers the arithmetic gives outside a function's domain; in a body a
// NaN comes without its sign, so that it prints as "nan".
TEST(TermEvaluatorTest, ValuesOutsideTheDomain) {
  VarPtr x = makeVar("x"), z = makeVar("z"), big = makeVar("big");
  x->setValue(-1);
  z->setValue(0);
  big->setValue(1000);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    Summand mono;
    double expected;
  } cases[] = {
      {"logarithm of a negative", {1, {x}, kLn}, nan},
      {"logarithm of 0", {1, {z}, kLn}, -inf},
      {"square root of a negative", {1, {x}, kSqrt}, nan},
      {"reciprocal of 0", {1, {z}, kReciprocal}, inf},
      {"0 over 0", {0, {z}, kReciprocal}, nan},
      {"fractional power of a negative", {0.5, {x}, kPower}, nan},
      {"negative power of 0", {-1, {z}, kPower}, inf},
      {"exponential beyond the largest double", {1, {big}, kExp}, inf},
      {"arc sine beyond 1", {1, {big}, kAsin}, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double value = valueOf(makeTerm({c.mono}));
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_EQ(value, c.expected);
  }

  FlatModel model("m");
  ConsPtr row;
  model.addConstraint(nullptr, "c", kUpperOnly, 0, makeTerm({{1, {x}, kLn}, {1, {z}}}), 0, 0, &row);
  ASSERT_TRUE(row->nonlinear());
  EXPECT_TRUE(std::isnan(row->bodyValue()));
  EXPECT_FALSE(std::signbit(row->bodyValue()));
}

// a_k := a_(k-1) + a_(k-1): evaluated once each, the value is 2^k times the
// start; walked anew at each occurrence it would take 2^k steps.
TEST(TermEvaluatorTest, AuxiliaryVariablesStandForTheirDefinitions) {
  VarPtr x = makeVar("x");
  x->setValue(3);
  VarPtr shared = x;
  for (int k = 1; k <= 60; ++k)
    shared = makeAux("a" + std::to_string(k), makeTerm({{1, {shared}}, {1, {shared}}}));
  EXPECT_EQ(TermEvaluator().value(*shared), std::ldexp(3.0, 60));

  // A chain far deeper than the call stack could follow: b_k := b_(k-1) + 1.
  std::vector<VarPtr> chain{x};
  for (int k = 1; k <= 100000; ++k)
    chain.push_back(makeAux("b" + std::to_string(k), makeTerm({{1, {chain.back()}}}, 1)));
  EXPECT_EQ(valueOf(makeTerm({{2, {chain.back()}, kPower}})), 100003.0 * 100003.0);

  // An auxiliary variable without a definition keeps its own value.
  VarPtr bare = makeAux("bare", nullptr);
  bare->setValue(4);
  EXPECT_EQ(TermEvaluator().value(*bare), 4);
}

TEST(TermEvaluatorTest, ADefinitionThatLeadsBackToItselfIsAnError) {
  VarPtr x = makeVar("x");
  VarPtr a = makeAux("a", makeTerm({{1, {x}}}));
  VarPtr b = makeAux("b", makeTerm({{1, {a}, kExp}}));
  a->setDefinition(makeTerm({{1, {b}}, {1, {x}}}));
  for (const VarPtr& start : {a, b}) {
    qarn_test::expectError(
        [&] {
          (void)valueOf(makeTerm({{1, {start}}}));
        },
        ErrorKind::ValueError,
        "the definition of auxiliary variable '" + start->name() + "' leads back to itself");
  }
  // A definition that names itself; the evaluator serves on afterwards.
  a->setDefinition(makeTerm({{1, {a}}}));
  TermEvaluator values;
  qarn_test::expectError([&] { (void)values.value(*a); }, ErrorKind::ValueError,
                         "the definition of auxiliary variable 'a' leads back to itself");
  x->setValue(2);
  a->setDefinition(makeTerm({{3, {x}}}));
  EXPECT_EQ(values.value(*b), std::exp(6.0));
  a->setDefinition(nullptr);  // lets the records go
  b->setDefinition(nullptr);
}

// The body of a row and the value of an objective hold their nonlinear
// part, the definitions of their auxiliary variables (in the row and in
// quadratic entries) and their quadratic entries; the slacks follow.
TEST(TermEvaluatorTest, RowsAndObjectivesAreWhole) {
  FlatModel model("m");
  model.setPresolveLevel(1);  // as the language stores rows: exp(x) and -2x stay apart
  VarPtr x = makeVar("x"), y = makeVar("y"), w = makeVar("w");
  x->setValue(std::log(2.0));
  y->setValue(7.0 / 3);
  w->setValue(1);
  VarPtr t = makeAux("t", makeTerm({{1, {y}}}, -1.5));
  VarPtr square = makeAux("square", makeTerm({{2, {t}, kPower}}));

  // exp(x) + w >= 3.
  ConsPtr row;
  model.addConstraint(nullptr, "c", kLowerOnly, 0, makeTerm({{1, {x}, kExp}, {1, {w}}}), 3, 0,
                      &row);
  ASSERT_TRUE(row->nonlinear());
  EXPECT_DOUBLE_EQ(row->bodyValue(), 3);
  EXPECT_DOUBLE_EQ(row->numberSuffix(NumberSuffix::Val), 3);
  EXPECT_NEAR(row->numberSuffix(NumberSuffix::LSlack), 0, 1e-15);
  w->setValue(0.25);
  EXPECT_DOUBLE_EQ(row->numberSuffix(NumberSuffix::Slack), -0.75);

  // exp(x) - 2x, and square + t*y + 4y, whose auxiliary variables are a row
  // entry and a factor of a quadratic entry.
  ObjPtr o = model.addObjective("o", makeTerm({{1, {x}, kExp}, {-2, {x}}}));
  ASSERT_TRUE(o->nonlinear());
  EXPECT_NEAR(o->value(), 2 - 2 * std::log(2.0), 1e-15);
  EXPECT_NEAR(o->numberSuffix(NumberSuffix::Value), 2 - 2 * std::log(2.0), 1e-15);
  ObjPtr q = model.addObjective("q", makeTerm({{1, {square}}, {1, {t, y}}, {4, {y}}}));
  ASSERT_FALSE(q->nonlinear());
  ASSERT_EQ(q->quadratics().size(), 1u);
  EXPECT_NEAR(q->value(), (5.0 / 6) * (5.0 / 6) + (5.0 / 6) * (7.0 / 3) + 4 * (7.0 / 3), 1e-14);
}

}  // namespace
