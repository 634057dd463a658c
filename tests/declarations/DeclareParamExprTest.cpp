// Parameters defined by expressions: the plain evaluation per member, lists,
// the sum-product recogniser and the sum-product tables against the plain path.
#include <cstdio>
#include <string>

#include "DeclareDataFixture.h"
#include "instructions/SumProductPath.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"

namespace core {
namespace {

// Checks how a parameter defined by an expression gets its entries, either by evaluating the
// expression for each member or, for a sum of products over two indices, from tables. The helpers
// parse a definition and ask about its tree: one asks whether the shape is recognised, the other
// whether tables may really be used, which is a stricter question. Later tests compare the values
// of both paths and cover the sums that must fall back. The constructor's sets and the small
// matrices A and B serve as factors throughout.
class DeclareParamExprTest : public DeclareDataTest {
 protected:
  DeclareParamExprTest() {
    // The rows of A are 2, 3, 4 and 3, 4, 5. The columns of B are 1, 2, 3 and 2, 4, 6. The sums
    // expected further down are worked out from these.
    run("set K := {1, 2, 3}; set I := {1, 2}; set J := {1, 2};"
        "param A{i in 1..2, k in 1..3} := i + k; param B{k in 1..3, j in 1..2} := k * j;");
  }
  // The recogniser's answer for a parameter definition, with the factors it
  // chose as "first*second" in terms of their printed symbols ("-" when refused).
  bool recognised(const std::string& declaration, SumProductPlan& plan) {
    NodePtr tree = parse(declaration);
    // The second child of the declaration's tree describes its index set, and the pattern in it
    // names the indices that the factors are matched against.
    IdxSetPtr description = tree->childIdxSet(1);
    return tryParamSumProduct(tree, *description->pattern, plan);
  }
  bool recognised(const std::string& declaration) {
    SumProductPlan plan;
    return recognised(declaration, plan);
  }
  bool planned(const std::string& declaration) {
    NodePtr tree = parse(declaration);
    SumProductPlan plan;
    return planSumProduct(tree, *tree->childIdxSet(1)->pattern, plan);
  }
};

TEST_F(DeclareParamExprTest, PlainPathEvaluatesPerMember) {
  EXPECT_EQ(run("param sq{i in 1..3} := i * i; print sq;"),
            "Name  : sq\nType  : Numb\nIndex : Range: |1|{1, 2, 3}\nEntries:\n    [1] -> 1\n"
            "    [2] -> 4\n    [3] -> 9\n");
  run("param d{i in 1..3, j in 1..3 | i < j} := 10 * i + j;");
  EXPECT_EQ(entries("d"), "[1, 2] -> 12; [1, 3] -> 13; [2, 3] -> 23");
  run("param t{i in 1..2} := if i == 1 then \"a\" else \"b\" end;");
  EXPECT_EQ(entries("t"), "[1] -> \"a\"; [2] -> \"b\"");
}

TEST_F(DeclareParamExprTest, IndexNamesBoundOutsideFixTheirComponent) {
  // The loop has already bound k to 2, so k in the index set is no new index: only members whose
  // second component is 2 remain, two of the six.
  run("forall {k in 2..2} param e{i in 1..2, k in 1..3} := 10 * i + k;");
  EXPECT_EQ(entries("e"), "[1, 2] -> 12; [2, 2] -> 22");
  qarn_test::VerbosityGuard verbose(1);
  std::string warnings = runForWarnings("param f{<2> in 1..3} := 7;");
  EXPECT_NE(warnings.find("Warning: indexing tuple is fixed"), std::string::npos) << warnings;
  EXPECT_EQ(entries("f"), "[2] -> 7");
}

TEST_F(DeclareParamExprTest, Errors) {
  const struct {
    const char* text;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"param c{i in 1..3 | i > 5} := 2 * i;", ErrorKind::ValueError,
       "index set for parameter 'c' is empty"},
      {"param c2{i in 1..2} := q;", ErrorKind::NameError, "unknown symbol 'q'"},
      {"param c3{i in 1..2} := if i == 1 then \"a\" else 5 end;", ErrorKind::TypeError,
       "illegal type in element for symbol: '1'"},
      {"param c4{i in 1..2} := A;", ErrorKind::TypeError,
       "unsupported param initialization statement"},
  };
  // In c the condition removes every member, and an empty index set is an error here. In c3 the
  // first member gives a string and the second a number, which one parameter cannot mix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qarn_test::expectLocatedError([&] { instance_.eval(c.text); }, c.kind, c.message);
  }
}

TEST_F(DeclareParamExprTest, RecogniserShapes) {
  const struct {
    const char* definition;
    bool accepted;
  } cases[] = {
      {"sum {k in K} A[i, k] * B[k, j]", true},
      {"sum {k in K} B[k, j] * A[i, k]", true},
      {"sum {k in K} A[i, k] * 2", true},
      {"sum {k in 1..i} A[i, k] * B[k, j]", true},  // the set may refer to the first index
      {"sum {k in K} A[i, k] * B[i, k]", false},
      {"sum {k in K} A[i, j] * B[k, j]", false},
      {"sum {k in K} (A[i, k] * B[k, j]) * 1", false},
      {"sum {k in K, l in K} A[i, k] * B[l, j]", false},
      {"sum {k in 1..j} A[i, k] * B[k, j]", false},
      {"sum {k in K | k > 1} A[i, k] * B[k, j]", false},
      {"sum {k in K | k > i} A[i, k] * B[k, j]", false},
      {"sum {k in K} A[1, k] * B[k, 2]", false},  // neither factor refers to i or j
      {"A[i, 1] * B[1, j]", false},
      {"sum {k in K} A[i, k] + B[k, j]", false},
  };
  // Accepted sums have one summation index, no condition and a body that is a single product. One
  // factor may use i but not j, the other j but not i, in either order, and at least one must use
  // its index: A[i, k] * 2 passes, A[1, k] * B[k, 2] does not.
  for (const auto& c : cases) {
    const std::string text = "param P{i in I, j in J} := " + std::string(c.definition) + ";";
    EXPECT_EQ(recognised(text), c.accepted) << text;
  }
  // The parameter needs exactly two free indices. One index, three indices, or a second component
  // fixed to 2 are all refused.
  EXPECT_FALSE(recognised("param P{i in I} := sum {k in K} A[i, k] * B[k, 1];"));
  EXPECT_FALSE(recognised("param P{i in I, j in J, l in J} := sum {k in K} A[i, k] * B[k, j];"));
  EXPECT_FALSE(recognised("param P{i in I, <2> in J} := sum {k in K} A[i, k] * B[k, 2];"));

  SumProductPlan plan;
  // The factors are written with B first, yet the plan puts the one that uses i first, so the
  // order in the plan follows the parameter's indices and not the text.
  ASSERT_TRUE(recognised("param P{i in I, j in J} := sum {k in K} B[k, j] * A[i, k];", plan));
  EXPECT_EQ(plan.firstFactor->instruction(), i_symbol_deref);
  EXPECT_EQ(plan.firstFactor->child(0)->asSymbol(), symbol("A"));
  EXPECT_EQ(plan.secondFactor->child(0)->asSymbol(), symbol("B"));
}

TEST_F(DeclareParamExprTest, TablesOnlyForSumsTheyComputeExactly) {
  EXPECT_TRUE(planned("param P{i in I, j in J} := sum {k in K} A[i, k] * B[k, j];"));
  // Accepted by the recogniser, but the sum's members could depend on the row.
  EXPECT_FALSE(planned("param P{i in I, j in J} := sum {k in 1..i} A[i, k] * B[k, j];"));
  EXPECT_FALSE(planned("param P{i in I, j in J} := sum {k in K | i > 1} A[i, k] * B[k, j];"));
  // The summation reuses the name i and so hides the parameter's own i; the A factor then no
  // longer depends on the row.
  EXPECT_FALSE(planned("param P{i in I, j in J} := sum {i in K} A[2, i] * B[1, j];"));
}

TEST_F(DeclareParamExprTest, TablesGiveThePlainPathsValues) {
  // The fractions make rounding visible. P can use the tables, while the added 0 in Q keeps its
  // definition from being a bare sum of products, so Q takes the plain path.
  run("param F{i in 1..4, k in 1..5} := 1 / (i + 2 * k + 0.3);"
      "param G{k in 1..5, j in 1..3} := (k - 2.7) / (j + 0.1);"
      "param P{i in 1..4, j in 1..3 | i != j} := sum {k in 1..5} F[i, k] * G[k, j];"
      "param Q{i in 1..4, j in 1..3 | i != j} := sum {k in 1..5} F[i, k] * G[k, j] + 0;");
  // Of the 4 * 3 = 12 pairs, the condition drops (1, 1), (2, 2) and (3, 3).
  ASSERT_EQ(symbol("P")->entryCount(), 9);
  for (int64_t m = 0; m < 9; ++m) {
    const EntryPtr fast = symbol("P")->entryAt(m);
    const EntryPtr plain = symbol("Q")->entryAt(m);
    EXPECT_TRUE(fast->key().equals(plain->key()));
    // The comparison is exact, with no tolerance: the tables must add the same products in the
    // same order as the plain path, or the last bits could differ.
    EXPECT_EQ(fast->asNumber(), plain->asNumber()) << fast->toString(1);
  }
  // P2[2, 2] is 3 * 2 + 4 * 4 + 5 * 6 = 52. In Q2 the condition leaves row 1 nothing to sum, and
  // an empty sum gives 0, as it does throughout Z.
  EXPECT_EQ(run("param P2{i in 1..2, j in 1..2} := sum {k in 1..3} A[i, k] * B[k, j];"
                "print P2[2, 2];"
                "param Q2{i in 1..2, j in 1..2} := sum {k in 1..3 | i > 1} A[i, k] * B[k, j];"
                "print Q2[1, 2]; print Q2[2, 2];"
                "param Z{i in 1..2, j in 1..2} := sum {k in 1 to 0} A[i, k] * B[k, j]; print Z;"),
            "52\n0\n52\nName  : Z\nType  : Numb\nIndex : Product: |2|{[1, 1], [1, 2], [2, 1], [2, 2]}\n"
            "Entries:\n    [1, 1] -> 0\n    [1, 2] -> 0\n    [2, 1] -> 0\n    [2, 2] -> 0\n");
}

TEST_F(DeclareParamExprTest, SumsTheTablesCannotTakeFallBackToThePlainPath) {
  // A summation set that repeats a member counts it each time. No statement
  // makes one, so the set is built here.
  auto repeating = std::make_shared<SetList>(3, 0);
  for (double k : {1.0, 1.0, 2.0})
    repeating->addShared(nullptr, sharedNumberElem(k), kKeepDuplicates);
  // Registering the list as the only entry of an unindexed set symbol lets the model text below
  // refer to it as R.
  instance_.symbols()
      .add("R", static_cast<int32_t>(SymbolKind::Set), std::make_shared<SetPseudo>(), 1, nullptr)
      ->addEntry(makeEntry(std::make_shared<Tuple>(), SetPtr(repeating)));
  run("param P{i in 1..2, j in 1..2} := sum {k in R} A[i, k] * B[k, j];");
  // Counting the repeated member just once would give 6 + 16 = 22 instead.
  EXPECT_EQ(run("print P[2, 2];"), "28\n");  // A[2, 1] * B[1, 2] twice, then A[2, 2] * B[2, 2]
  // A summation over the one empty member of a pseudo set.
  run("set T := {1};"
      "param P1{i in 1..2, j in 1..2} := sum {k in indexset(T)} A[i, 1] * B[1, j];");
  // The body never uses k, so the single member adds A[i, 1] * B[1, j] once, for example 3 * 2 = 6
  // at [2, 2].
  EXPECT_EQ(entries("P1"), "[1, 1] -> 2; [1, 2] -> 4; [2, 1] -> 3; [2, 2] -> 6");
  // A factor that is no number leaves the plain path to report the sum's own error.
  run("param S{i in 1..2, k in 1..3} := \"ab\";");
  expectFailure("param E{i in 1..2, j in 1..2} := sum {k in 1..3} S[i, k] * B[k, j];",
                ErrorKind::TypeError, "body of sum must be a number, not 'string'");
}

TEST_F(DeclareParamExprTest, TablesStayWithinTheirBudget) {
  // 2 rows x 3 terms + 3 terms x 2 columns = 12 doubles.
  NodePtr tree = parse("param P{i in 1..2, j in 1..2} := sum {k in 1..3} A[i, k] * B[k, j];");
  IdxSetPtr description = tree->childIdxSet(1);
  // The statement was parsed but not run, so the index set has to be built here from its
  // description.
  SetPtr indexSet = buildIndexSet(&instance_, *description);
  SumProductPlan plan;
  ASSERT_TRUE(planSumProduct(tree, *description->pattern, plan));
  // The budget that fits must come last, because the final check looks P up by name and needs the
  // filled symbol.
  for (const int64_t budget : {11, 12}) {
    SymbolPtr p = instance_.symbols().add("P", 0, indexSet, 4, nullptr);
    EXPECT_EQ(addSumProductEntries(tree, *indexSet, description->pattern, plan, *p, budget),
              budget == 12);
    // A refusal must leave the symbol without entries, so that another path could still fill it
    // from the start.
    EXPECT_EQ(p->entryCount(), budget == 12 ? 4 : 0);
  }
  // For example, [1, 1] is 2 * 1 + 3 * 2 + 4 * 3 = 20 and [2, 1] is 3 * 1 + 4 * 2 + 5 * 3 = 26;
  // column 2 of B doubles both.
  EXPECT_EQ(entries("P"), "[1, 1] -> 20; [1, 2] -> 40; [2, 1] -> 26; [2, 2] -> 52");
}

}  // namespace
}  // namespace core
