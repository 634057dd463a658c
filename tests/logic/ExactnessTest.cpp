// The logical constructions are exact: at every integer point of small
// domains (x crossing 0, y and w on one side of it) the rows the flat model
// holds admit a completion of the auxiliary variables exactly when the
// intended condition holds; where a construction has a result "_re", it is
// enumerated too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "RowEnumerator.h"

namespace core {
namespace {

using qarn_test::Domain;
using qarn_test::expectExact;

// Checks logical constructions by brute force: every point of a few small integer domains is
// tried, and the model's rows must accept it exactly when a C++ predicate does. The table tests
// pair statement text with a predicate over a Point and go through expectExactCase, which gives
// each case a new model. The hand-built tests assemble code trees instead and keep one model per
// test, so rows of earlier trees are still present in later enumerations. In both styles the
// predicate reads values by position, so the order of the domains and the order of its indexes
// must change together.
constexpr const char* kDeclarations =
    "var x integer >= -2 <= 3; var y integer >= 1 <= 4; var w integer >= 0 <= 3;";

// Filled by position in expectExactCase, so the order of the members matters. A member that the
// case does not enumerate is 0: s without a declared s, re without hasResult.
struct Point {
  int x, y, w, s, re;
};
using Intended = std::function<bool(const Point&)>;

// The result re is 1 exactly when the condition holds.
Intended resultIs(std::function<bool(const Point&)> condition) {
  // The condition is captured by value because the returned function outlives the parameter. The
  // equality tests both directions: where the condition is true, re = 1 must be accepted and re =
  // 0 refused.
  return [condition](const Point& p) { return p.re == (condition(p) ? 1 : 0); };
}

bool implies(bool a, bool b) { return !a || b; }

struct Case {
  const char* name;
  const char* statement;
  Intended intended;
  // When left false, the result is not enumerated and counts as one more auxiliary that the rows
  // may complete freely.
  bool hasResult = false;  // the last "@@" entry is the construction's result
};

// Builds the case in a model of its own and enumerates x, y, w, then s when
// the case declares it, then the result.
void expectExactCase(const Case& c) {
  SCOPED_TRACE(c.name);
  // A new model per case lets the table reuse the statement name c and keeps one case's rows from
  // restricting the next.
  ModelInstance m;
  m.eval(kDeclarations);
  m.eval(c.statement);
  std::vector<Domain> domains{{"x", -2, 3}, {"y", 1, 4}, {"w", 0, 3}};
  // Only the value set case declares s. Its domain [-2, 4] reaches one past the smallest and the
  // largest member of {-1, 0, 3}, so refusals are tested outside the set as well as in its gaps.
  const bool withS = m.model().variables().find("s") != nullptr;
  if (withS) domains.push_back({"s", -2, 4});
  if (c.hasResult) {
    // In a nested condition the operands are built first, so the last entry belongs to the
    // outermost connective. Its name carries a running number, which is why it is looked up and
    // not spelled out.
    const Var& re = *m.symbols().find("@@")->entries().back()->asVar();
    domains.push_back({re.name(), static_cast<int>(re.lower()), static_cast<int>(re.upper())});
  }
  // The values arrive in the order of the domains: x, y, w at 0 to 2, s at 3 if present, and the
  // result last. Reading the result with back() works with or without s.
  expectExact(m.model(), domains, [&](const std::vector<int>& v) {
    return c.intended({v[0], v[1], v[2], withS ? v[3] : 0, c.hasResult ? v.back() : 0});
  });
}

// With a then part that restricts nothing, only the link between condition and result is tested.
// For "lt" at x = 1, y = 2 the rows must allow re = 1 and refuse re = 0; at x = 2, y = 2 it is the
// reverse.
TEST(ExactnessTest, RelationsAndConnectives) {
  // At level 1 a then part that always holds raises a warning, and here every case has one.
  qarn_test::VerbosityGuard quiet(0);
  // The then part x <= 3 always holds and adds no row: the rows are the condition's.
  const Case cases[] = {
      {"lt", "subto c: if x < y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x < p.y; }), true},
      {"le", "subto c: if x <= y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x <= p.y; }), true},
      {"eq", "subto c: if x == y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x == p.y; }), true},
      {"ne", "subto c: if x != y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x != p.y; }), true},
      {"ge", "subto c: if x >= y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x >= p.y; }), true},
      {"gt", "subto c: if x > y then x <= 3 end;",
       resultIs([](const Point& p) { return p.x > p.y; }), true},
      {"constant on the left", "subto c: if 1 < x + y then x <= 3 end;",
       resultIs([](const Point& p) { return 1 < p.x + p.y; }), true},
      {"coefficients and constants", "subto c: if 2*x - y + 1 >= -1 - w then x <= 3 end;",
       resultIs([](const Point& p) { return 2 * p.x - p.y + 1 >= -1 - p.w; }), true},
      {"one side of zero", "subto c: if y == 2 then x <= 3 end;",
       resultIs([](const Point& p) { return p.y == 2; }), true},
      {"and", "subto c: if x >= 1 and y <= 2 then x <= 3 end;",
       resultIs([](const Point& p) { return p.x >= 1 && p.y <= 2; }), true},
      {"or", "subto c: if x >= 1 or y <= 2 then x <= 3 end;",
       resultIs([](const Point& p) { return p.x >= 1 || p.y <= 2; }), true},
      {"xor", "subto c: if x >= 1 xor y <= 2 then x <= 3 end;",
       resultIs([](const Point& p) { return (p.x >= 1) != (p.y <= 2); }), true},
      {"not", "subto c: if not x == 0 then x <= 3 end;",
       resultIs([](const Point& p) { return p.x != 0; }), true},
      {"nested", "subto c: if (x >= y or w == 0) and not x == w then x <= 3 end;",
       resultIs([](const Point& p) { return (p.x >= p.y || p.w == 0) && p.x != p.w; }), true},
  };
  for (const Case& c : cases) expectExactCase(c);
}

// The first six statements return with ", indicator" and the same predicates, so both forms must
// accept the same points. For "then else =", x = 0 leaves only w = 3, while any other x needs 2w =
// y: y = 2 with w = 1 or y = 4 with w = 2, and no w at all for an odd y.
TEST(ExactnessTest, ConditionalConstraintsInBothForms) {
  qarn_test::VerbosityGuard quiet(0);
  const Case cases[] = {
      {"then <=", "subto c: if x >= 1 then w <= 1 end;",
       [](const Point& p) { return implies(p.x >= 1, p.w <= 1); }},
      {"then >=", "subto c: if x >= 1 then w >= 2 end;",
       [](const Point& p) { return implies(p.x >= 1, p.w >= 2); }},
      {"then =", "subto c: if x >= 1 then w = y - 1 end;",
       [](const Point& p) { return implies(p.x >= 1, p.w == p.y - 1); }},
      {"then else <=", "subto c: if x >= 1 then w + y <= 3 else w <= 1 end;",
       [](const Point& p) { return p.x >= 1 ? p.w + p.y <= 3 : p.w <= 1; }},
      {"then else >=", "subto c: if x >= y then w >= 2 else w >= y - 1 end;",
       [](const Point& p) { return p.x >= p.y ? p.w >= 2 : p.w >= p.y - 1; }},
      {"then else =", "subto c: if x == 0 then w = 3 else 2*w = y end;",
       [](const Point& p) { return p.x == 0 ? p.w == 3 : 2 * p.w == p.y; }},
      {"indicator then <=", "subto c: if x >= 1 then w <= 1 end, indicator;",
       [](const Point& p) { return implies(p.x >= 1, p.w <= 1); }},
      {"indicator then >=", "subto c: if x >= 1 then w >= 2 end, indicator;",
       [](const Point& p) { return implies(p.x >= 1, p.w >= 2); }},
      {"indicator then =", "subto c: if x >= 1 then w = y - 1 end, indicator;",
       [](const Point& p) { return implies(p.x >= 1, p.w == p.y - 1); }},
      {"indicator then else <=", "subto c: if x >= 1 then w + y <= 3 else w <= 1 end, indicator;",
       [](const Point& p) { return p.x >= 1 ? p.w + p.y <= 3 : p.w <= 1; }},
      {"indicator then else >=", "subto c: if x >= y then w >= 2 else w >= y - 1 end, indicator;",
       [](const Point& p) { return p.x >= p.y ? p.w >= 2 : p.w >= p.y - 1; }},
      {"indicator then else =", "subto c: if x == 0 then w = 3 else 2*w = y end, indicator;",
       [](const Point& p) { return p.x == 0 ? p.w == 3 : 2 * p.w == p.y; }},
  };
  for (const Case& c : cases) expectExactCase(c);
}

TEST(ExactnessTest, UnequalAndFiniteValueSets) {
  qarn_test::VerbosityGuard quiet(0);
  // The excluded value lies inside the range for x != 1 but on the upper bound for x != 3, where
  // only the lower side, x <= 2, remains. For 2*x + w != 3 the refused pairs (x, w) are (0, 3) and
  // (1, 1), whatever y is.
  const Case cases[] = {
      {"x != 1", "subto c: x != 1;", [](const Point& p) { return p.x != 1; }},
      {"x != bound", "subto c: x != 3;", [](const Point& p) { return p.x != 3; }},
      {"x - y != 0", "subto c: x - y != 0;", [](const Point& p) { return p.x != p.y; }},
      {"2x + w != 3", "subto c: 2*x + w != 3;", [](const Point& p) { return 2 * p.x + p.w != 3; }},
      {"value set", "var s in {-1, 0, 3};",
       [](const Point& p) { return p.s == -1 || p.s == 0 || p.s == 3; }},
  };
  for (const Case& c : cases) {
    // GoogleTest allows one stdout capture at a time, so each pass must end its own before the
    // next begins.
    testing::internal::CaptureStdout();  // the declaration prints its index set
    expectExactCase(c);
    testing::internal::GetCapturedStdout();
  }
}

// Constructions without grammar rules, and operands written 1 - p, built by hand.
class HandBuiltExactnessTest : public LogicTest {
 public:
  // The variables must exist before a test builds its operands, because term() looks them up by
  // name and throws for an unknown one.
  HandBuiltExactnessTest() {
    run("var x integer >= -2 <= 3; var y integer >= 1 <= 4; var w integer >= 0 <= 3;"
        "var p binary; var q binary;");
  }
  // The domains of the named variables, then the result of the last construction.
  std::vector<Domain> domains(std::vector<Domain> fixed, bool withResult = true) {
    // The result is taken from the last "@@" entry, so call this straight after the runTree it
    // belongs to. Pass false when the predicate speaks only of the named variables.
    if (withResult) {
      const Var& re = var(lastCollected());
      fixed.push_back({re.name(), static_cast<int>(re.lower()), static_cast<int>(re.upper())});
    }
    return fixed;
  }
  // Makes the relation between the two sides of a then or else part. The trees below use 2 where
  // their predicate has <= and 1 where it has >=.
  NodePtr leaf(int32_t conType) { return CodeNode::createConType(&instance_.parser(), conType); }
};

// The operands cover different sign ranges: x - y + 1 runs from -5 to 3, y + 1 from 2 to 5 and so
// is never negative, and -2x from -6 to 4 with a coefficient other than 1.
TEST_F(HandBuiltExactnessTest, AbsoluteValues) {
  const struct {
    const char* name;
    TermPtr operand;
    std::function<int(int, int)> value;
  } cases[] = {
      {"x - y + 1", term({{1, "x"}, {-1, "y"}}, 1),
       [](int x, int y) { return std::abs(x - y + 1); }},
      {"y + 1", term({{1, "y"}}, 1), [](int, int y) { return y + 1; }},
      {"-2x", term({{-2, "x"}}), [](int x, int) { return std::abs(2 * x); }},
  };
  // All cases share one model, so each tree needs a statement name of its own: a1, a2, a3.
  int statement = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runTree("a" + std::to_string(++statement), tree(i_vabs, {termLeaf(c.operand)}));
    expectExact(model(), domains({{"x", -2, 3}, {"y", 1, 4}}),
                [&](const std::vector<int>& v) { return v[2] == c.value(v[0], v[1]); });
  }
}

// An operand's constant belongs to the row's bound: with a = 1 - p the rows
// must still make re the connective of the operands' values.
TEST_F(HandBuiltExactnessTest, ConnectivesOfOperandsWithConstants) {
  const struct {
    const char* name;
    Instruction instruction;
    bool unary;
    std::function<bool(bool, bool)> truth;
  } cases[] = {
      {"and", i_vbool_and, false, [](bool a, bool b) { return a && b; }},
      {"or", i_vbool_or, false, [](bool a, bool b) { return a || b; }},
      {"xor", i_vbool_xor, false, [](bool a, bool b) { return a != b; }},
      {"not", i_vbool_not, true, [](bool a, bool) { return !a; }},
  };
  int statement = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The operand is 1 - p, so it is true at p = 0. Its constant 1 is what distinguishes these
    // rows from those of a plain variable.
    NodePtr a = termLeaf(term({{-1, "p"}}, 1));
    NodePtr b = termLeaf(term({{-1, "q"}}, 1));
    runTree("b" + std::to_string(++statement),
            c.unary ? tree(c.instruction, {a}) : tree(c.instruction, {a, b}));
    // For "not" the tree holds only the first operand, yet q is still enumerated and must make no
    // difference.
    expectExact(model(), domains({{"p", 0, 1}, {"q", 0, 1}}), [&](const std::vector<int>& v) {
      // Comparing with 0 turns p and q into the operands' values. For "and", re must be 1 at p = q
      // = 0 and 0 at the other three points.
      return v[2] == (c.truth(v[0] == 0, v[1] == 0) ? 1 : 0);
    });
  }
}

TEST_F(HandBuiltExactnessTest, ConditionsWithConstants) {
  // if 1 - p then w <= 1 end
  runTree("c", tree(i_vif, {termLeaf(term({{-1, "p"}}, 1)), termLeaf(term({{1, "w"}})), leaf(2),
                            termLeaf(term({}, 1)), CodeNode::createBits(&instance_.parser(), 0)}));
  // At p = 1 the condition 1 - p is 0 and w is free; at p = 0 only w = 0 and w = 1 may pass.
  expectExact(model(), domains({{"p", 0, 1}, {"w", 0, 3}}, false),
              [](const std::vector<int>& v) { return v[0] == 1 || v[1] <= 1; });

  // if 1 - q then u >= 2 else u <= 0 end
  run("var u integer >= 0 <= 3;");
  // The children are the condition, then left side, relation and right side of the then part, the
  // same three for the else part, and the bits. An empty term stands for the constant 0, which
  // gives u <= 0.
  runTree("d",
          tree(i_vif_else, {termLeaf(term({{-1, "q"}}, 1)), termLeaf(term({{1, "u"}})), leaf(1),
                            termLeaf(term({}, 2)), termLeaf(term({{1, "u"}})), leaf(2),
                            termLeaf(term({})), CodeNode::createBits(&instance_.parser(), 0)}));
  expectExact(model(), domains({{"p", 0, 1}, {"q", 0, 1}, {"w", 0, 3}, {"u", 0, 3}}, false),
              [](const std::vector<int>& v) {
                // The rows of the first conditional are still in the model, so the predicate must
                // join both. With p = q = 0 it asks for w <= 1 and u >= 2; with q = 1 only u = 0
                // is left.
                return (v[0] == 1 || v[2] <= 1) && (v[1] == 0 ? v[3] >= 2 : v[3] <= 0);
              });
}

}  // namespace
}  // namespace core
