// Index sets of declarations: the member set built from an index set, and the
// index-set forms a variable declaration can take.
#include "DeclareVarFixture.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/StringPool.h"

namespace core {
namespace {

using Names = std::vector<std::string>;

// The condition callback is a plain function with no state of its own, so its count lives at file
// level and carries over from test to test until it is reset.
int conditionCalls = 0;

// A condition that counts its evaluations and accepts every member.
const NodePtr& countedTrue(const NodePtr& node) {
  ++conditionCalls;
  node->setBool(true);
  return node;
}

class MemberSetTest : public DeclareVarTest {
 public:
  // GoogleTest constructs a new fixture for each test, so the count starts at 0 whatever ran
  // before.
  MemberSetTest() { conditionCalls = 0; }
  NodePtr condition() { return CodeNode::create(&instance_.parser(), countedTrue, 0); }
  static ElemPtr index(const char* name) { return makeElem(std::string_view(poolString(name))); }
  static TuplePtr pattern(std::vector<ElemPtr> components) {
    return std::make_shared<Tuple>(std::move(components));
  }
  // Hands the parts straight to buildIndexSet without parsing a declaration, so a test can see how
  // often the condition ran.
  SetPtr build(const TuplePtr& p, const SetPtr& set, const NodePtr& cond, bool whole) {
    return buildIndexSet(&instance_, IdxSet(p, set, cond, whole));
  }
  static std::string text(const SetPtr& set) { return set->toString(1); }
};

TEST_F(MemberSetTest, AWholeIndexSetIsTheSetItself) {
  auto range = std::make_shared<SetRange>(1, 3, 1);
  // Comparing shared pointers checks identity: the same range object must come back, not an equal
  // copy.
  EXPECT_EQ(build(pattern({index("i")}), range, condition(), true), range);
  EXPECT_EQ(conditionCalls, 0);
}

TEST_F(MemberSetTest, ASetWithoutComponentsGivesThePseudoSetUnconditionally) {
  SetPtr members = build(pattern({}), std::make_shared<SetEmpty>(0), condition(), false);
  EXPECT_EQ(members->kind(), SetKind::Pseudo);
  EXPECT_EQ(members->count(), 1);
  EXPECT_EQ(conditionCalls, 0);
}

TEST_F(MemberSetTest, FixedComponentsRestrictTheMembersVisited) {
  auto square = std::make_shared<SetProd>(std::make_shared<SetRange>(1, 3, 1),
                                          std::make_shared<SetRange>(1, 3, 1));
  // The name i is free and 2.0 is fixed, so only three of the nine pairs match, one for each value
  // of i.
  SetPtr members = build(pattern({index("i"), makeElem(2.0)}), square, condition(), false);
  EXPECT_EQ(text(members), "Multi: |2|{[1, 2], [2, 2], [3, 2]}");
  EXPECT_EQ(conditionCalls, 3) << "the condition runs for the matching members alone";
}

TEST_F(MemberSetTest, NoAcceptedMemberGivesAnEmptySetOfThePatternsLength) {
  // i reaches 3 at most, so the condition rejects all six pairs, yet the empty set must keep the
  // two components of i and j.
  run("var e{i in 1..3, j in 1..2 | i > 5};");
  const SetPtr& members = symbol("e")->indexSet();
  EXPECT_EQ(members->kind(), SetKind::Empty);
  EXPECT_EQ(members->dim(), 2);
  EXPECT_TRUE(model().variables().empty());
}

TEST_F(DeclareVarTest, AConditionCoversTheWholeIndexList) {
  run("var v{i in 1..3, j in 1..3 | i < j} >= i * 10 + j;");
  EXPECT_EQ(namesInOrder(), (Names{"v@@[1, 2]", "v@@[1, 3]", "v@@[2, 3]"}));
  // The bound is evaluated with the member's own indices: 2 * 10 + 3 = 23.
  EXPECT_EQ(var("v@@[2, 3]").lower(), 23);
  EXPECT_EQ(symbol("v")->indexSet()->count(), 3);
}

TEST_F(DeclareVarTest, ALaterIndexNameBoundOutsideIsAFixedComponent) {
  run("forall {j in {2}} var w{i in 1..3, j in 1..3} <= j;");
  // The outer j is 2, so the second component is held at 2 and only i varies; the fixed value
  // still appears in the name.
  EXPECT_EQ(namesInOrder(), (Names{"w@@[1, 2]", "w@@[2, 2]", "w@@[3, 2]"}));
  EXPECT_EQ(var("w@@[3, 2]").upper(), 2);
  // Unbound, the same name is a free index.
  run("var u{i in 1..2, j in 1..2};");
  EXPECT_EQ(keys("u"), (Names{"[1, 1]", "[1, 2]", "[2, 1]", "[2, 2]"}));
}

TEST_F(DeclareVarTest, FixedPatternComponents) {
  run("var f{(i, 2) in {1..3} cross {1..3} | i > 1} >= i;");
  EXPECT_EQ(namesInOrder(), (Names{"f@@[2, 2]", "f@@[3, 2]"}));
  EXPECT_EQ(var("f@@[3, 2]").lower(), 3);
}

TEST_F(DeclareVarTest, AWhollyFixedPatternIsWarnedAbove0Verbosity) {
  const std::string quiet = qarn_test::captureStderr([&] { run("var q{<2> in 1..3};"); });
  EXPECT_EQ(quiet, "");
  // Read before the next declaration, which adds another variable to the same model.
  EXPECT_EQ(namesInOrder(), (Names{"q@@[2]"}));

  qarn_test::VerbosityGuard verbose(1);
  const std::string warned = qarn_test::captureStderr([&] { run("var v{<2> in 1..3};"); });
  // A search limited to position 0 can only match a prefix, so the warning has to come first in
  // the captured text.
  EXPECT_EQ(warned.rfind("Warning: indexing tuple is fixed\n", 0), 0u) << warned;
  EXPECT_NE(warned.find("var v{<2> in 1..3};"), std::string::npos) << "with the location report";
  EXPECT_EQ(keys("v"), (Names{"[2]"}));
}

}  // namespace
}  // namespace core
