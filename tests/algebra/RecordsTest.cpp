/*
 * Exercises the single records of an algebraic model: variables with their bounds and printed
 * forms, rows, objectives and ordered sets. Variables come from makeVar, makeAux or the model
 * itself, and makeTerm joins them into terms that a FlatModel splits into linear and quadratic
 * entries when a row or objective is added. The tests then read back texts, values and variable
 * sets. Entries are listed newest first, so the expected texts run against the order in which the
 * summands were given. Bodies are computed from the variables' current values, which must
 * therefore be set before a value is asked for.
 */
#include <gtest/gtest.h>

#include "AlgebraFixtures.h"
#include "AllocationWatch.h"
#include "TestSupport.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "algebra/SOSet.h"
#include "algebra/Var.h"
#include "instance/ModelInstance.h"
#include "values/Elem.h"
#include "values/Tuple.h"

using namespace core;
using qarn_test::makeTerm;
using qarn_test::makeVar;

namespace {

// The class decides how the value is printed: a real variable shows six decimals, an integer one
// none.
TEST(VarTest, NewVariableAndTexts) {
  Var x("x");
  EXPECT_EQ(x.boundKind(), kNoFiniteBound);
  EXPECT_EQ(x.index(), -1);
  EXPECT_EQ(x.toString(1), "real [lb, ub, val] = [-inf, +inf, 0.000000]");
  x.setVarClass(kInteger);
  x.tightenLowerBound(Bound::finite(0), false);
  x.tightenUpperBound(Bound::finite(10), false);
  EXPECT_EQ(x.toString(2), "integer [lb, ub, val] = [0, 10, 0]");
  // Fixing at infinity puts both bounds there, but the texts differ by side: the lower prints as
  // inf and the upper as +inf. The printed value stays 0.
  x.fixAt(kInfinity);
  EXPECT_EQ(x.boundKind(), kEqualBounds);
  EXPECT_EQ(x.toString(1), "integer [lb, ub, val] = [inf, +inf, 0]");
  // A class number without a name leaves the name empty, so the text starts with the space that
  // would follow it, and the value falls back to six decimals.
  x.setVarClass(17);
  EXPECT_EQ(x.toString(1), " [lb, ub, val] = [inf, +inf, 0.000000]");
}

TEST(VarTest, NamesWithIndexTuples) {
  // Everything from the @@ on is internal to the name and is left out of both texts; an index
  // tuple is appended to the part that remains.
  Var x("x@@whatever");
  EXPECT_EQ(x.toString(0), "x");
  EXPECT_EQ(x.displayName(), "x");
  x.setIndexTuple(std::make_shared<Tuple>(std::vector<int>{1, 2}));
  EXPECT_EQ(x.toString(0), "x[1, 2]");
  EXPECT_EQ(x.displayName(), "x[1, 2]");
  Var plain("plain");
  EXPECT_EQ(plain.displayName(), "plain");
  EXPECT_EQ(plain.toString(3), "plain");

  VarPtr y = makeVar("y");
  Var aux("@@aux_1");
  aux.setVarClass(kAuxiliary);
  // With a definition set, an auxiliary variable prints as that definition, at level 0 as well as
  // at level 1, so neither its name nor its bounds appear.
  aux.setDefinition(makeTerm({{2, {y}}}, 1));
  EXPECT_EQ(aux.toString(0), "2*y +1");
  EXPECT_EQ(aux.toString(1), "2*y +1");
}

TEST(VarTest, TightenBounds) {
  Var x("x");
  x.tightenLowerBound(Bound::finite(7), false);
  // With false, a bound is only taken when it is stricter: 5 is ignored against 7. With true, as
  // in the next call, it replaces the old bound even when that widens the range.
  x.tightenLowerBound(Bound::finite(5), false);
  EXPECT_EQ(x.lower(), 7);
  x.tightenLowerBound(Bound::finite(5), true);
  EXPECT_EQ(x.lower(), 5);
  EXPECT_EQ(x.boundKind(), kLowerOnly);
  x.tightenUpperBound(Bound::finite(9), false);
  x.tightenUpperBound(Bound::finite(12), false);
  EXPECT_EQ(x.upper(), 9);
  EXPECT_EQ(x.boundKind(), kRangeBounds);
  // Forcing an infinite bound removes that side, so the kind falls back from a range to upper only
  // while the 9 is kept.
  x.tightenLowerBound(Bound::minusInfinity(), true);
  EXPECT_EQ(x.boundKind(), kUpperOnly);
  EXPECT_EQ(x.lowerBoundValue(), Bound::minusInfinity());
  EXPECT_EQ(x.upperBoundValue(), Bound::finite(9));
}

// Bounds that cross by rounding alone, in either order of tightening, meet
// at the shortest number between them; bounds that truly cross stay as set.
TEST(VarTest, BoundsCrossedByRoundingMeet) {
  struct Case {
    const char* what;
    double first;  // the upper bound when upperFirst, else the lower bound
    double second;
    bool upperFirst;
    double lower;
    double upper;
  };
  const double belowThree = 0.3 / 0.1;      // 2.9999999999999996
  const double belowBillion = 1.1e9 / 1.1;  // one rounding step below 1e9
  // The gap at 1e9 is about 1.2e-7, which is wider than the 2e-9 that stays crossed at 3, so the
  // tolerance has to grow with the size of the bounds. Around zero, a gap of 2e-10 still meets.
  const Case cases[] = {
      {"upper below the lower", belowThree, 3, true, 3, 3},
      {"lower above the upper", 3, belowThree, false, 3, 3},
      {"a rounding step at 1e9", belowBillion, 1e9, true, 1e9, 1e9},
      {"the shortest between", 0.99999999995, 1.00000000004, true, 1, 1},
      {"zero between", -1e-10, 1e-10, true, 0, 0},
      {"no whole number between", 0.25, 0.2500000000001, true, 0.25, 0.25},
      {"truly crossed", 4, 6, true, 6, 4},
      {"just beyond rounding", 3, 3 + 2e-9, true, 3 + 2e-9, 3},
  };
  for (const Case& c : cases) {
    Var x("x");
    // The bound under test is set first and its opposite second. For an upper-first case the lower
    // side starts at 0, otherwise the upper side starts at 10, so that the last call is the one
    // that makes the pair cross.
    x.tightenLowerBound(Bound::finite(c.upperFirst ? 0 : c.first), false);
    x.tightenUpperBound(Bound::finite(c.upperFirst ? c.first : 10), false);
    if (c.upperFirst)
      x.tightenLowerBound(Bound::finite(c.second), false);
    else
      x.tightenUpperBound(Bound::finite(c.second), false);
    EXPECT_EQ(x.lower(), c.lower) << c.what;
    EXPECT_EQ(x.upper(), c.upper) << c.what;
    // Bounds that stay crossed, such as 6 and 4, still count as a range; only identical bounds
    // give the equal kind.
    EXPECT_EQ(x.boundKind(), c.lower == c.upper ? kEqualBounds : kRangeBounds) << c.what;
  }
}

TEST(VarTest, FixAndUnfixRestoreTheOriginalBounds) {
  VarPtr x = makeVar("x", 0, 10);
  x->setInit(3);
  // Without an argument, fix pins both bounds at 3, the number just given to setInit.
  x->fix();
  EXPECT_EQ(x->lower(), 3);
  EXPECT_EQ(x->upper(), 3);
  EXPECT_EQ(x->boundKind(), kEqualBounds);
  x->unfix();
  EXPECT_EQ(x->lower(), 0);
  EXPECT_EQ(x->upper(), 10);
  EXPECT_EQ(x->boundKind(), kRangeBounds);

  // Unfixing a variable that is not fixed changes nothing.
  x->unfix();
  EXPECT_EQ(x->lower(), 0);
  EXPECT_EQ(x->upper(), 10);

  // A second fix keeps the bounds saved by the first.
  x->fixAt(4);
  x->fixAt(5);
  EXPECT_EQ(x->lower(), 5);
  x->unfix();
  EXPECT_EQ(x->lower(), 0);
  EXPECT_EQ(x->upper(), 10);
  EXPECT_FALSE(x->isFixed());
}

TEST(VarTest, LongChainsOfDefinitionsAreReleasedWithoutRecursion) {
  // Each auxiliary variable is defined over the one before it (squared on
  // every other link) and over x; only the last link is held. Releasing it
  // must not recurse once per link nor allocate, and what others hold must survive.
  VarPtr x = makeVar("x");
  TermPtr shared = makeTerm({{2, {x}}});
  VarPtr first = qarn_test::makeAux("first", shared);
  VarPtr last = first;
  for (int i = 0; i < 300000; ++i) {
    std::vector<VarPtr> factors{last};
    if (i % 2) factors.push_back(last);
    // The assignment drops the test's own hold on the previous link, which from here on lives only
    // through the new link's definition.
    last = qarn_test::makeAux("a", makeTerm({{1, factors}, {1, {x}}}));
  }
  // The watch starts after the chain is built, so it sees only the allocations made during the
  // release.
  qarn_test::AllocationWatch watch;
  last.reset();
  watch.expectNone();
  EXPECT_EQ(first->definition(), shared);
  EXPECT_EQ(shared->monos()[0]->factor(0), x);
  // Every link also held x through its second summand, so a count of 2 shows that all 300000 links
  // are gone.
  EXPECT_EQ(x.use_count(), 2);  // this test and the shared definition
}

TEST(ConsTest, BoundKinds) {
  Cons c("c");
  EXPECT_EQ(c.lower(), -kInfinity);
  EXPECT_EQ(c.upper(), kInfinity);
  c.setLower(2);
  EXPECT_EQ(c.boundKind(), kLowerOnly);
  EXPECT_EQ(c.upper(), kInfinity);  // the unused side stays infinite
  // The kind follows from the two numbers and not from the setter used: 2 and 2 are equal bounds,
  // and lowering one side to 1 makes them a range.
  c.setUpper(2);
  EXPECT_EQ(c.boundKind(), kEqualBounds);
  c.setLower(1);
  EXPECT_EQ(c.boundKind(), kRangeBounds);

  Cons d("d");
  d.setUpper(5);
  EXPECT_EQ(d.boundKind(), kUpperOnly);
  EXPECT_EQ(d.lower(), -kInfinity);
  // A row without entries prints its body as (null). Once marked as presolved, the row gives a
  // fixed sentence instead of its bounds and body.
  EXPECT_EQ(d.toString(), "(null) <= 5");
  d.setPresolved(true);
  EXPECT_EQ(d.toString(),
            "This constraint may have been transformed into variable bound(s) by presolve");
  EXPECT_EQ(Cons("e").toString(), "-inf <= (null) <= inf");
}

TEST(ConsTest, RowTextsNewestFirst) {
  FlatModel model("m");
  VarPtr x = makeVar("x"), y = makeVar("y"), z = makeVar("z");
  model.addConstraint(nullptr, "c", kRangeBounds, 0,
                      makeTerm({{2, {x}}, {-1, {y}}, {1.5, {z}}}), 1, 2.5);
  ConsPtr c = model.getCons("c");
  // The summand given last comes first. A coefficient of -1 is reduced to its sign, and a leading
  // plus is dropped.
  EXPECT_EQ(c->bodyText(), "1.5*z -y +2*x");
  EXPECT_EQ(c->toString(), "1 <= 1.5*z -y +2*x <= 2.5");

  // Quadratic entries print before linear ones, each group newest first. The summand with
  // coefficient 0 does not appear, and equal bounds print once, after the body.
  model.addConstraint(nullptr, "q", kEqualBounds, 0,
                      makeTerm({{1, {x, y}}, {-1, {z, z}}, {0, {x}}, {1e300, {y}}}), 4, 4);
  EXPECT_EQ(model.getCons("q")->toString(), "-z*z +x*y +1e+300*y = 4");

  // An auxiliary variable that shows a sum, also through another that stands
  // for it alone, is enclosed beside a coefficient or another factor.
  VarPtr a = qarn_test::makeAux("@@a", makeTerm({{1, {x}}}, 1));
  VarPtr b = qarn_test::makeAux("@@b", makeTerm({{1, {a}}}));
  // w stands for the single product 2*y, so it merges with its coefficient -1 into -2*y and needs
  // no parentheses, unlike the sum behind a.
  VarPtr w = qarn_test::makeAux("@@w", makeTerm({{2, {y}}}));
  model.addConstraint(nullptr, "s", kUpperOnly, 0,
                      makeTerm({{2, {a}}, {-1, {w}}, {3, {a, y}}}), 0, 1);
  EXPECT_EQ(model.getCons("s")->toString(), "3*(x +1)*y -2*y +2*(x +1) <= 1");
  // b leads through a to x +1. Its coefficient -1 calls for parentheses, whereas a with
  // coefficient 1 prints bare.
  model.addConstraint(nullptr, "t", kUpperOnly, 0, makeTerm({{-1, {b}}, {1, {a}}}), 0, 1);
  EXPECT_EQ(model.getCons("t")->toString(), "x +1 -(x +1) <= 1");
}

TEST(ConsTest, StartValueCheck) {
  ModelInstance instance;
  FlatModel& model = instance.model();
  qarn_test::VerbosityGuard verbose(1);
  VarPtr i = model.addVariable("i", kInteger, Bound::finite(0), Bound::finite(9), 0, 2);
  VarPtr j = model.addVariable("j", kInteger, Bound::finite(0), Bound::finite(9), 0, 1);
  VarPtr b = model.addVariable("b", kBinary, Bound::finite(0), Bound::finite(1), 0, 0);

  // With i starting at 2 and j at 1, "lo" sums to 3 against at least 4, and "up" gives 1.5*2 = 3
  // against at most 2. One-sided kinds ignore the other bound, passed as 0. The "binary" row
  // reaches only 2 against 9, yet no report is expected for it.
  struct {
    const char* name;
    int32_t kind;
    TermPtr term;
    double lower, upper;
    // The expected return of addConstraint, which tells whether a violation was reported.
    bool violated;
    const char* message;
  } cases[] = {
      {"lo", kLowerOnly, makeTerm({{1, {i}}, {1, {j}}}), 4, 0, true,
       "Constraint violation for startval: LHS(3)>= RHS(4)\n"},
      {"up", kUpperOnly, makeTerm({{1.5, {i}}}), 0, 2, true,
       "Constraint violation for startval: LHS(3)<= RHS(2)\n"},
      {"range", kRangeBounds, makeTerm({{1, {i}}}), 3, 5, true,
       "Constraint violation for startval: LHS(3)<=Sum(2)<= RHS(5)\n"},
      {"eq", kEqualBounds, makeTerm({{1, {i}}}), 3, 3, true,
       "Constraint violation for startval: LHS(2)== RHS(3)\n"},
      {"empty", kRangeBounds, makeTerm({}, 0), 1, 2, true,
       "Constraint violation for startval: LHS(1)<=Sum(0)<= RHS(2)\n"},
      {"ok", kRangeBounds, makeTerm({{1, {i}}}), 1, 2, false, ""},
      {"binary", kLowerOnly, makeTerm({{1, {b}}, {1, {i}}}), 9, 0, false, ""},
  };
  for (const auto& c : cases) {
    // The warning is printed once per count, so without this reset the cases after "lo" would be
    // silent and return false.
    instance.resetMessageCounts();
    bool result = false;
    std::string err = qarn_test::captureStderr([&] {
      result = model.addConstraint(&instance, c.name, c.kind, 0, c.term, c.lower, c.upper);
    });
    EXPECT_EQ(result, c.violated) << c.name;
    EXPECT_EQ(err, c.message) << c.name;
  }
  // Without an instance, or once the warning was printed, nothing is reported.
  EXPECT_FALSE(model.addConstraint(nullptr, "x1", kLowerOnly, 0, makeTerm({{1, {i}}}), 9, 0));
  // The last case of the loop reset the count and printed nothing, so x2 still gets its report. x3
  // breaks the same bound but returns false, since the warning has been used up.
  qarn_test::captureStderr([&] {
    EXPECT_TRUE(model.addConstraint(&instance, "x2", kLowerOnly, 0, makeTerm({{1, {i}}}), 9, 0));
    EXPECT_FALSE(model.addConstraint(&instance, "x3", kLowerOnly, 0, makeTerm({{1, {i}}}), 9, 0));
  });
}

TEST(ConsTest, BodyValueAndVariableSets) {
  FlatModel model("m");
  VarPtr x = makeVar("x"), y = makeVar("y"), z = makeVar("z");
  VarPtr a = qarn_test::makeAux("a", makeTerm({{1, {z}}}));
  x->setValue(2);
  y->setValue(3);
  z->setValue(5);
  model.setPresolveLevel(3);
  model.addConstraint(nullptr, "c", kLowerOnly, 0,
                      makeTerm({{4, {x}}, {1, {x, y}}, {0, {y}}, {1, {a}}}), 0, 0);
  ConsPtr c = model.getCons("c");
  EXPECT_EQ(c->bodyValue(), 4 * 2 + 2 * 3 + 5);  // a stands for its definition z

  c->collectVarSet(true);
  ASSERT_TRUE(c->varSet());
  EXPECT_EQ(c->varSet()->size(), 3u);  // x, y from the quadratic entry, z through a
  EXPECT_TRUE(c->varSet()->contains(z));
  c->collectVarSet(false);  // adds to the same set: only x has a linear nonzero coefficient
  EXPECT_EQ(c->varSet()->size(), 3u);

  Cons fresh("f");
  // Collecting on a row without entries leaves an empty set and not a null pointer.
  fresh.collectVarSet(false);
  EXPECT_TRUE(fresh.varSet()->empty());
}

TEST(ObjTest, TextsValueAndConstancy) {
  FlatModel model("m");
  VarPtr x = makeVar("x"), y = makeVar("y");
  ObjPtr o = model.addObjective("o", makeTerm({{3, {x}}, {2, {x, y}}}, 7));
  o->setSense(Obj::kMaximize);
  EXPECT_EQ(o->toString(), "maximize 2*x*y +3*x");  // the constant is not shown
  x->setValue(2);
  y->setValue(5);
  EXPECT_EQ(o->value(), 3 * 2 + 2 * 2 * 5 + 7);
  // y occurs only in the quadratic entry and is not listed.
  EXPECT_EQ(o->referencedVars(), std::vector<VarPtr>{x});

  ObjPtr empty = model.addObjective("e", std::make_shared<Term>());
  EXPECT_EQ(empty->toString(), "minimize (null)");
  EXPECT_TRUE(empty->isConstant());
  // isConstant turns false once the collection has run, even with no entries, so the two checks
  // must stay in this order.
  empty->collectLinearVarSet();
  EXPECT_FALSE(empty->isConstant());
}

TEST(SOSetTest, MembersNewestFirst) {
  VarPtr x = makeVar("x"), y = makeVar("y");
  SOSet set("s", 1);
  set.add(x, 1);
  set.add(y, 2);
  ASSERT_EQ(set.members().size(), 2u);
  // Index 0 holds y, the member added last, which leaves x with its weight 1 at index 1.
  EXPECT_EQ(set.members()[0].var, y);
  EXPECT_EQ(set.members()[1].weight, 1);
}

}  // namespace
