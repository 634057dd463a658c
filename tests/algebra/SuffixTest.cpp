/*
 * Checks how variables, constraints and objectives answer questions asked by suffix name. The
 * suffix call turns a name into a truth value, a number or a text, while numberSuffix and
 * stringSuffix take an enumerator and skip the name. A name that exists but does not apply to the
 * kind of record raises NotImplementedError, and one that does not exist raises UnknownError.
 * Values and slacks follow the variables' current values, and the status texts depend on where a
 * variable occurs in the model.
 */
#include <gtest/gtest.h>

#include "AlgebraFixtures.h"
#include "TestSupport.h"
#include "algebra/FlatModel.h"

using namespace core;
using qarn_test::expectError;
using qarn_test::makeTerm;

namespace {

TEST(SuffixTest, VariableSuffixes) {
  FlatModel model("m");
  VarPtr x = model.addVariable("x", kInteger, Bound::finite(0), Bound::finite(10), 0, 2);
  // The value 4 differs from the start value 2, so val and init cannot be confused. Within 0 to 10
  // the slacks are 4 and 6, and slack is the smaller one.
  x->setValue(4);
  struct {
    const char* name;
    // Comparison covers the held type as well as the value, so numbers are written as 0.0 and
    // texts as std::string; a bare literal is a pointer and could convert to bool.
    SuffixValue value;
  } cases[] = {
      {"is_int", true},  {"is_relax", false}, {"index", 0.0},    {"no", 0.0},
      {"val", 4.0},      {"value", 4.0},      {"init", 2.0},     {"init0", 2.0},
      {"lb", 0.0},       {"ub", 10.0},        {"lb0", -kInfinity}, {"ub2", kInfinity},
      {"lslack", 4.0},   {"uslack", 6.0},     {"slack", 4.0},    {"iis", 0.0},
      {"name", std::string("x")}, {"astatus", std::string("unused")},
      {"sstatus", std::string("unused")}, {"status", std::string("unused")},
  };
  for (const auto& c : cases) EXPECT_EQ(x->suffix(c.name), c.value) << c.name;

  VarPtr free = model.addVariable("f", 0, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  free->setValue(3);
  // With no lower bound the slack is about the largest finite double. An infinite result would
  // fail this check, as its distance to the expected number is infinite.
  EXPECT_NEAR(std::get<double>(free->suffix("lslack")), 1.7976931348623157e308, 1e293);

  // Names are case-sensitive: lb is answered above, Lb is unknown.
  expectError([&] { x->suffix("Lb"); }, ErrorKind::UnknownError, "unknown suffix for variable");
  expectError([&] { x->suffix("is_presolve"); }, ErrorKind::NotImplementedError,
              "unsupported boolean suffix for variable");
  expectError([&] { x->suffix("dual"); }, ErrorKind::NotImplementedError,
              "unsupported number suffix for variable");
  expectError([&] { x->suffix("message"); }, ErrorKind::NotImplementedError,
              "unsupported string suffix for variable");
}

TEST(SuffixTest, AVariableIsUsedWhereverItAppears) {
  FlatModel model("m");
  auto add = [&](const char* name) {
    return model.addVariable(name, 0, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  };
  VarPtr linear = add("linear"), objective = add("objective"), quadratic = add("quadratic");
  VarPtr inside = add("inside"), sos = add("sos"), indicator = add("indicator"), idle = add("idle");
  // The variable named inside occurs in no row itself and counts as used only through this
  // definition.
  VarPtr aux = qarn_test::makeAux("aux", makeTerm({{1, {inside}}}));
  model.addConstraint(nullptr, "c", kLowerOnly, 0,
                      makeTerm({{1, {linear}}, {1, {aux}}, {1, {indicator}, kIndicatorOne}}), 0, 0);
  model.addObjective("o", makeTerm({{1, {objective}}, {1, {quadratic, quadratic}}}));
  model.addSos("s", 1, makeTerm({{1, {sos}}}), 0);
  // Each of these occurs in exactly one place: a linear entry, an objective, a square, a
  // definition, an ordered set or an indicator.
  for (const VarPtr& v : {linear, objective, quadratic, inside, sos, indicator})
    EXPECT_EQ(v->stringSuffix(StringSuffix::AStatus), "in") << v->name();
  EXPECT_EQ(idle->stringSuffix(StringSuffix::AStatus), "unused");
  EXPECT_EQ(idle->stringSuffix(StringSuffix::SStatus), "unused");
  // A used variable still has status "none" here, while an idle one reads "unused".
  EXPECT_EQ(linear->stringSuffix(StringSuffix::Status), "none");
}

TEST(SuffixTest, ConstraintSuffixes) {
  FlatModel model("m");
  VarPtr x = model.addVariable("x", 0, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  VarPtr y = model.addVariable("y", 0, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  // The 0 passed as upper bound is ignored for a lower-only row, whose ub reads as infinity below.
  // The body is 4 + 6 = 10, which leaves a slack of 5 over the bound.
  model.addConstraint(nullptr, "c", kLowerOnly, 0, makeTerm({{1, {x}}, {1, {y}}}), 5, 0);
  ConsPtr c = model.getCons("c");
  x->setValue(4);
  y->setValue(6);
  // A one-sided row measures its slack against its one finite bound.
  EXPECT_EQ(c->numberSuffix(NumberSuffix::Slack), 5);
  EXPECT_EQ(c->numberSuffix(NumberSuffix::LSlack), 5);
  EXPECT_EQ(c->numberSuffix(NumberSuffix::Ub), kInfinity);
  EXPECT_EQ(c->numberSuffix(NumberSuffix::Value), 10);
  EXPECT_EQ(c->numberSuffix(NumberSuffix::Lbs2), c->numberSuffix(NumberSuffix::Lb));
  EXPECT_EQ(c->numberSuffix(NumberSuffix::Ubs1), kInfinity);
  EXPECT_EQ(c->suffix("astatus"), SuffixValue(std::string("in")));
  EXPECT_EQ(c->suffix("status"), SuffixValue(std::string("none")));
  EXPECT_EQ(c->suffix("is_presolve"), SuffixValue(false));

  // No dual is known before a solution with duals is read.
  expectError([&] { c->suffix("dual"); }, ErrorKind::RuntimeError, "dual value is not available");
  // The error above must be checked before this call, since a dual that has been set is returned
  // from then on.
  c->setDual(1.5);
  EXPECT_EQ(c->suffix("dual"), SuffixValue(1.5));

  expectError([&] { c->suffix("is_int"); }, ErrorKind::NotImplementedError,
              "unsupported boolean suffix for constraint");
  // lb0 is answered for variables but not for constraints, so it is a known name and gives the
  // milder error.
  expectError([&] { c->suffix("lb0"); }, ErrorKind::NotImplementedError,
              "unsupported number suffix for constraint");
  expectError([&] { c->suffix("shape"); }, ErrorKind::NotImplementedError,
              "unsupported string suffix for constraint");
  expectError([&] { c->suffix("bogus"); }, ErrorKind::UnknownError,
              "unknown suffix for constraint");
}

TEST(SuffixTest, ObjectiveSuffixes) {
  FlatModel model("m");
  VarPtr x = model.addVariable("x", 0, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  ObjPtr o = model.addObjective("o", makeTerm({{2, {x}}}));
  // With x at 3 the objective 2*x is worth 6, which is what val returns; the sense does not change
  // its sign.
  x->setValue(3);
  o->setSense(Obj::kMaximize);
  struct {
    const char* name;
    SuffixValue value;
  } cases[] = {
      {"is_relax", false},
      {"index", 0.0},
      {"val", 6.0},
      {"exitcode", -1.0},
      {"astatus", std::string("in")},
      {"sstatus", std::string("none")},
      {"message", std::string("")},
      {"result", std::string("unsolved")},
      {"sense", std::string("maximize")},
      {"name", std::string("o")},
  };
  for (const auto& c : cases) EXPECT_EQ(o->suffix(c.name), c.value) << c.name;
  // The direct call gives the exit code as a whole number, where the suffix gives -1.0.
  EXPECT_EQ(o->exitCode(), -1);
  // Variables and constraints answer status, but objectives do not.
  expectError([&] { o->suffix("status"); }, ErrorKind::NotImplementedError,
              "unsupported string suffix for objective");
  expectError([&] { o->suffix("is_int"); }, ErrorKind::NotImplementedError,
              "unsupported boolean suffix for objective");
  expectError([&] { o->suffix("lb"); }, ErrorKind::NotImplementedError,
              "unsupported number suffix for objective");
  expectError([&] { o->suffix("x"); }, ErrorKind::UnknownError, "unknown suffix for objective");
}

}  // namespace
