// Prefix expressions of terms, monomials and bodies in NL files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Mono.h"
#include "algebra/Obj.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "writers/NlExpressions.h"
#include "writers/OutputBuffer.h"

using namespace core;

namespace {

// Columns x, y, z numbered 0, 1, 2; t an auxiliary variable defined as x + y.
struct Columns {
  Columns() {
    // The position is the number behind the v: x, y and z print as v0, v1 and v2. t is given none,
    // so it can appear only through its definition.
    for (int32_t j = 0; j < 3; ++j) vars[static_cast<size_t>(j)]->setNlPosition(j);
    auto definition = std::make_shared<Term>();
    definition->addProduct(x, 1.0);
    definition->addProduct(y, 1.0);
    // With this class and the definition below, t is written out in place as o0, v0, v1 wherever
    // it is a factor, even inside a power or a function.
    t->setVarClass(kAuxiliary);
    t->setDefinition(definition);
  }
  VarPtr x = std::make_shared<Var>("x"), y = std::make_shared<Var>("y"), z = std::make_shared<Var>("z");
  // Must stay below x, y and z: members are initialised in declaration order, and this one copies
  // their pointers.
  std::vector<VarPtr> vars{x, y, z};
  VarPtr t = std::make_shared<Var>("t");
};

std::string termText(const Term& term) {
  OutputBuffer out;
  NlExpressionWriter(out, 3).writeTerm(term, "constraint 'c'");
  return std::string(out.view());
}

// Parts of a term are joined by their number: one stands alone, two take o0, three or more take
// o54 and a count. A zero constant is no part, but an empty term still prints n0 because an
// expression must have something in it. Repeated factors become a power, so xxy is o2 over x^2 and
// y.
TEST(NlExpressionsTest, TermsAndMonomials) {
  Columns c;
  using Factors = std::vector<VarPtr>;
  const struct {
    const char* name;
    double constant;
    // Coefficient, factors, type. The coefficient is not a multiplier for every type: 2.5 is the
    // exponent under kPower, 3 the numerator under kReciprocal and 2 the second argument under
    // kAtan2.
    std::vector<std::tuple<double, Factors, int32_t>> monos;
    const char* text;
  } cases[] = {
      {"empty term", 0, {}, "n0\n"},
      {"constant alone", 2.5, {}, "n2.5\n"},
      {"constant and 3xy", 2, {{3, {c.x, c.y}, kProduct}}, "o0\nn2\no2\nn3\no2\nv0\nv1\n"},
      {"three parts", 1, {{1, {c.x}, kProduct}, {1, {c.y}, kProduct}}, "o54\n3\nn1\nv0\nv1\n"},
      {"minus x", 0, {{-1, {c.x}, kProduct}}, "o16\nv0\n"},
      {"coefficient within 1e-15 of 1", 0, {{0.9999999999999999, {c.x}, kProduct}}, "v0\n"},
      {"xyz", 0, {{1, {c.x, c.y, c.z}, kProduct}}, "o2\nv0\no2\nv1\nv2\n"},
      {"xxy", 0, {{1, {c.x, c.x, c.y}, kProduct}}, "o2\no5\nv0\nn2\nv1\n"},
      {"xxx", 0, {{1, {c.x, c.x, c.x}, kProduct}}, "o5\nv0\nn3\n"},
      {"power 2.5", 0, {{2.5, {c.x}, kPower}}, "o5\nv0\nn2.5\n"},
      {"reciprocal 3 over x", 0, {{3, {c.x}, kReciprocal}}, "o3\nn3\nv0\n"},
      {"atan2 of t and 2", 0, {{2, {c.t}, kAtan2}}, "o48\no0\nv0\nv1\nn2\n"},
      {"2 exp(t)", 0, {{2, {c.t}, kExp}}, "o2\nn2\no44\no0\nv0\nv1\n"},
      {"minus sqrt has no negation form", 0, {{-1, {c.x}, kSqrt}}, "o2\nn-1\no39\nv0\n"},
      {"abs of a product", 0, {{1, {c.x, c.y}, kAbs}}, "o15\no2\nv0\nv1\n"},
      {"auxiliary factor in a power run", 0, {{1, {c.t, c.t}, kProduct}}, "o5\no0\nv0\nv1\nn2\n"},
  };
  for (const auto& k : cases) {
    Term term;
    term.setConstant(k.constant);
    for (const auto& [coef, factors, type] : k.monos) term.addProduct(factors, coef, type);
    EXPECT_EQ(termText(term), k.text) << k.name;
  }
}

TEST(NlExpressionsTest, FunctionOperators) {
  Columns c;
  const std::pair<int32_t, const char*> table[] = {
      {kExp, "o44"},   {kSqrt, "o39"},  {kLog10, "o42"}, {kLn, "o43"},    {kSin, "o41"},
      {kCos, "o46"},   {kTan, "o38"},   {kAsin, "o51"},  {kAcos, "o53"},  {kAtan, "o49"},
      {kSinh, "o40"},  {kCosh, "o45"},  {kTanh, "o37"},  {kAsinh, "o50"}, {kAcosh, "o52"},
      {kAtanh, "o47"}, {kAbs, "o15"},
  };
  for (const auto& [type, op] : table) {
    Term term;
    // Coefficient 1 leaves no o2 in front, so the operator is the first line.
    term.addProduct(c.y, 1.0, type);
    EXPECT_EQ(termText(term), std::string(op) + "\nv1\n") << type;
  }
}

TEST(NlExpressionsTest, ConstraintAndObjectiveBodies) {
  Columns c;
  FlatModel model("bodies");
  // Two quadratic entries and a nonlinear term: a sum of the quadratic sum and the term.
  ConsPtr cons = model.newCons("c");
  // One step above 1 in double precision. It prints as n1 but keeps its o2, whereas a term's
  // product drops a coefficient this close to 1.
  cons->addQuadratic(c.x, c.x, 1.0000000000000002);
  // Added second yet written first: quadratic entries come out newest first. The -1 turns into
  // o16.
  cons->addQuadratic(c.x, c.y, -1);
  auto nonlinear = std::make_shared<Term>();
  nonlinear->addProduct(c.z, 1.0, kExp);
  cons->setNonlinear(nonlinear);
  OutputBuffer out;
  NlExpressionWriter writer(out, 3);
  writer.writeConstraintBody(*cons);
  EXPECT_EQ(out.view(), "o0\no0\no16\no2\nv0\nv1\no2\nn1\no5\nv0\nn2\no44\nv2\n");

  // An objective whose only part is an auxiliary row entry with coefficient 1.
  ObjPtr obj = model.addObjective("o", [&] {
    auto term = std::make_shared<Term>();
    term->addProduct(c.t, 1.0);
    return term;
  }());
  // The writer appends to the same buffer, so the constraint's text would otherwise precede the
  // objective's.
  out.clear();
  writer.writeObjectiveBody(*obj);
  EXPECT_EQ(out.view(), "o0\nv0\nv1\n");

  // Three quadratic entries and a constant: o54 lists, constant last.
  ObjPtr quadratic = model.newObj("q");
  for (const VarPtr& v : c.vars) quadratic->addQuadratic(v, v, 2);
  // The constant is not counted in the o54 list, which stays at 3; an outer o0 adds it. In a plain
  // term the constant is counted and comes first.
  quadratic->setConstant(-4);
  out.clear();
  writer.writeObjectiveBody(*quadratic);
  EXPECT_EQ(out.view(),
            "o0\no54\n3\no2\nn2\no5\nv2\nn2\no2\nn2\no5\nv1\nn2\no2\nn2\no5\nv0\nn2\nn-4\n");
}

}  // namespace
