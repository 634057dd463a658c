/*
 * Checks definition statements and their calls, and the building of index sets and of the member
 * sets drawn from them. A definition must be run before its define can be called; the call then
 * binds the arguments to the parameters while the body is evaluated. An index set is made from a
 * pattern, a set and a condition, and a second instruction turns it into the set of matching
 * members. Both calls and filtering bind names in the parser, so several tests check that no
 * binding is left afterwards, also when the body fails.
 */
#include <variant>

#include "AccessFixture.h"
#include "frontend/BaseParser.h"
#include "interp/Define.h"
#include "interp/IndexSetInstructions.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/SimpleSets.h"
#include "values/StringPool.h"

namespace core {
namespace {

// A test condition: true when the bound index "i" is even.
const NodePtr& evenIndex(const NodePtr& node) {
  // Relies on a binding for "i" being active in the parser, so this condition can be evaluated
  // only while some pattern or frame binds that name.
  ElemPtr i = node->parser()->LocalManager::lookup("i");
  node->setBool(static_cast<int64_t>(i->asNumber()) % 2 == 0);
  return node;
}

// A test wrapper node: evaluates child 0 and takes its value.
const NodePtr& passThrough(const NodePtr& node) {
  // Each wrapper evaluates its child from within its own evaluation, so a chain of them uses up
  // stack without changing the result.
  node->copyValueFrom(node->evalChild(0));
  return node;
}

class DefineTest : public AccessFixture {
 protected:
  // Runs the definition statement `def name(params) = body`.
  DefinePtr define(std::string_view defName, std::vector<std::string_view> params,
                   const NodePtr& body) {
    // A define already known under this name is used again, so call nodes built earlier on it see
    // the new parameters and body. The recursion test depends on this.
    DefinePtr def = defines_.count(defName) ? defines_[defName] : parser().add(defName, 1);
    defines_[defName] = def;
    std::vector<ElemPtr> names;
    for (std::string_view param : params) names.push_back(makeElem(param));
    NodePtr stmt = node(i_newdef, {CodeNode::createDef(p(), def), tuple(names), body});
    // The statement runs here, so the define can be called as soon as this helper returns.
    EXPECT_EQ(stmt->eval()->kind(), ValueKind::Void);
    return def;
  }
  NodePtr call(const DefinePtr& def, std::vector<ElemPtr> args) {
    return node(i_define_deref, {CodeNode::createDef(p(), def), tuple(std::move(args))});
  }
  NodePtr local(std::string_view localName) { return node(i_local_deref, {name(localName)}); }

  // The keys are views and do not own their text, so names passed to define() must outlive the
  // map. String literals do.
  std::map<std::string_view, DefinePtr> defines_;
};

TEST_F(DefineTest, CallBindsArgumentsToParameters) {
  DefinePtr f = define("f", {"x", "y"}, local("y"));
  // The body returns the second parameter, so getting "a" and not 3 shows that arguments are
  // matched by position.
  EXPECT_EQ(call(f, {makeElem(3.0), makeElem(std::string("a"))})->eval()->asString(), "a");
  EXPECT_EQ(parser().bindingCount(), 0u);

  // Running the definition again replaces parameters and body.
  define("f", {"x"}, local("x"));
  EXPECT_EQ(call(f, {makeElem(3.0)})->eval()->asNumber(), 3);

  // The body sees the caller's bindings of names that are not parameters.
  DefinePtr g = define("g", {"x"}, local("k"));
  Tuple names({makeElem(std::string_view("k"))});
  Tuple values({makeElem(7.0)});
  LocalFrame frame(p(), names, values);
  EXPECT_EQ(call(g, {makeElem(1.0)})->eval()->asNumber(), 7);
}

TEST_F(DefineTest, CallErrors) {
  DefinePtr f = define("f", {"x", "y"}, local("x"));
  expectLocatedError(
      [&] {
        call(f, {makeElem(1.0), makeElem(2.0), makeElem(3.0)})->eval();
      },
      ErrorKind::RuntimeError, "wrong number of arguments (3instead of 2) for call of define 'f'");
  expectLocatedError(
      [&] {
        // The second argument is still a name that nothing binds, so there is no value to give to
        // the parameter y.
        call(f, {makeElem(1.0), makeElem(std::string_view("i"))})->eval();
      },
      ErrorKind::RuntimeError, "uninitialised local parameter 'i' in call of define 'f'");
  EXPECT_THROW(call(f, {makeBoolElem(true), makeElem(1.0)})->eval(), std::bad_variant_access);

  // Declared by the scanner, but its definition statement never ran.
  DefinePtr pending = parser().add("h", 0);
  expectLocatedError([&] { call(pending, {})->eval(); }, ErrorKind::RuntimeError,
                     "define 'h' is called before its definition has run");

  // An error in the body pops the frame and leaves the caller's value.
  DefinePtr bad = define("bad", {"x"}, node(i_check, {number(0)}));
  NodePtr badCall = call(bad, {makeElem(1.0)});
  // A marker value that the failing call must leave in place.
  badCall->setNumber(5);
  EXPECT_THROW(badCall->eval(), std::bad_variant_access);
  EXPECT_EQ(badCall->asNumber(), 5);
  EXPECT_EQ(parser().bindingCount(), 0u);
}

TEST_F(DefineTest, EndlessRecursionIsStopped) {
  // def loop(n) = loop(1), and the same call under 300 wrapper nodes, which
  // runs out of stack long before 1000 calls.
  for (int32_t wrappers : {0, 300}) {
    // The body contains a call of the define it belongs to, so the define has to exist first.
    // Entering it in defines_ makes the later define() fill this one in instead of adding another.
    DefinePtr f = parser().add("loop", 1);
    defines_["loop"] = f;
    NodePtr body = call(f, {makeElem(1.0)});
    // After 300 rounds the call lies under 300 nested nodes, so each level of recursion goes
    // through all of them. Both variants must end in the same error.
    for (int32_t i = 0; i < wrappers; ++i) body = node(passThrough, {body});
    define("loop", {"n"}, body);
    expectLocatedError([&] { call(f, {makeElem(1.0)})->eval(); }, ErrorKind::RecursionError,
                       "maximum recursion depth exceeded in call of define 'loop'");
    EXPECT_EQ(parser().bindingCount(), 0u);
    f->setBody(nullptr);  // break the define -> body -> define cycle
  }
  // The depth count is released: an ordinary call works afterwards.
  DefinePtr one = define("one", {}, number(1));
  // Had the failed recursion left its depth count raised, even this single call would be at risk
  // of the recursion error.
  EXPECT_EQ(call(one, {})->eval()->asNumber(), 1);
}

class IndexSetTest : public AccessFixture {
 protected:
  NodePtr setLeaf(SetPtr set) {
    NodePtr result = leaf();
    result->setSet(std::move(set));
    return result;
  }
  IdxSetPtr indexSet(std::vector<ElemPtr> pattern, SetPtr set, NodePtr condition = nullptr) {
    // Without a condition, the node for constant true is used. It lets the result count as whole,
    // as the flag tests below rely on.
    if (!condition) condition = CodeNode::create(p(), i_bool_true, 0);
    // The children are pattern, set and condition, in this order. The node is evaluated right
    // here, so tests that expect an error must wrap the helper call in a lambda.
    return node(i_idxset_new, {tuple(std::move(pattern)), setLeaf(std::move(set)), condition})
        ->eval()
        ->asIdxSet();
  }
  static SetPtr range(int32_t from, int32_t to) { return std::make_shared<SetRange>(from, to, 1); }
  static SetPtr square() { return std::make_shared<SetProd>(range(1, 2), range(1, 3)); }
  std::vector<std::string> members(const SetPtr& set) {
    std::vector<std::string> texts;
    // Members are listed in the set's own order, so comparing the texts checks the order as well
    // as the content.
    for (int64_t i = 0; i < set->count(); ++i)
      texts.push_back(set->memberAt(i)->toString(0, false));
    return texts;
  }
};

TEST_F(IndexSetTest, GeneratedPatternAndWholeFlag) {
  SetPtr set = square();
  // An empty pattern over a set of two dimensions is filled with one generated name for each
  // dimension.
  IdxSetPtr all = indexSet({}, set);
  ASSERT_EQ(all->pattern->size(), 2u);
  EXPECT_EQ((*all->pattern)[0]->asName(), "@@1");
  EXPECT_EQ((*all->pattern)[1]->asName(), "@@2");
  EXPECT_TRUE(all->whole);
  EXPECT_EQ(all->set, set);
  // Generated names are pooled once, not per evaluation.
  size_t pooled = pooledStringCount();
  indexSet({}, set);
  EXPECT_EQ(pooledStringCount(), pooled);

  EXPECT_FALSE(indexSet({}, set, CodeNode::create(p(), evenIndex, 0))->whole);
  // The fixed component 2 admits only part of the members, so the index set no longer stands for
  // the whole set.
  EXPECT_FALSE(indexSet({makeElem(std::string_view("i")), makeElem(2.0)}, set)->whole);
  EXPECT_TRUE(
      indexSet({makeElem(std::string_view("i")), makeElem(std::string_view("j"))}, set)->whole);
  // With no member to compare against, a fixed component leaves the flag alone.
  EXPECT_TRUE(indexSet({makeElem(std::string("a"))}, std::make_shared<SetEmpty>(1))->whole);
}

TEST_F(IndexSetTest, PatternErrors) {
  expectLocatedError(
      [&] {
        indexSet({makeElem(std::string_view("i")), makeElem(std::string_view("j"))}, range(1, 3));
      },
      ErrorKind::IndexError, "index tuple [i, j] has wrong dimension 2, expected 1");
  // A fixed component is compared with a member of the set: the text "a" does not fit the number
  // in <1>. Components are counted from 1 in the message.
  expectLocatedError([&] { indexSet({makeElem(std::string("a"))}, range(1, 3)); },
                     ErrorKind::IndexError,
                     "incompatible index tuple, component 1 of [a] is not compatible with <1>");
  expectLocatedError(
      [&] {
        indexSet({makeElem(std::string_view("i")), makeElem(std::string("b"))}, square());
      },
      ErrorKind::IndexError,
      "incompatible index tuple, component 2 of [[i, b]] is not compatible with <[1, 1]>");
}

TEST_F(IndexSetTest, EmptyDimensionWarnsAndPseudoIndexSet) {
  qarn_test::VerbosityGuard verbose(1);
  IdxSetPtr zero;
  std::string warning =
      qarn_test::captureStderr([&] { zero = indexSet({}, std::make_shared<SetPseudo>()); });
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The location that follows is checked separately.
  EXPECT_EQ(warning.rfind("Warning: generate empty index as index set\n", 0), 0u) << warning;
  EXPECT_NE(warning.find("model.qrn"), std::string::npos) << warning;
  EXPECT_TRUE(zero->pattern->empty());

  NodePtr condition = CodeNode::create(p(), evenIndex, 0);
  IdxSetPtr pseudo = node(i_idxset_pseudo_new, {condition})->eval()->asIdxSet();
  EXPECT_TRUE(pseudo->pattern->empty());
  EXPECT_EQ(pseudo->set->kind(), SetKind::Pseudo);
  // The condition node is kept as it is, to be evaluated later. Nothing binds "i" at this point.
  EXPECT_EQ(pseudo->condition, condition);
  // Over the pseudo set the flag stays true even with a condition, whereas the same condition
  // clears it for an ordinary set above.
  EXPECT_TRUE(pseudo->whole);
}

TEST_F(IndexSetTest, MembersOfIndexSets) {
  auto members_of = [&](const IdxSetPtr& idx) {
    NodePtr holder = leaf();
    holder->setIdxSet(idx);
    return node(i_set_idxset, {holder})->eval()->asSet();
  };
  SetPtr set = square();
  EXPECT_EQ(members_of(indexSet({}, set)), set);  // whole: the set itself

  IdxSetPtr even = indexSet({makeElem(std::string_view("i")), makeElem(std::string_view("j"))}, set,
                            CodeNode::create(p(), evenIndex, 0));
  // Of the first components 1 and 2 only 2 is even, so three of the six members remain, in their
  // original order.
  EXPECT_EQ(members(members_of(even)), (std::vector<std::string>{"[2, 1]", "[2, 2]", "[2, 3]"}));
  EXPECT_EQ(parser().bindingCount(), 0u);

  IdxSetPtr fixed = indexSet({makeElem(std::string_view("i")), makeElem(3.0)}, set);
  // The name i matches anything while the second component must equal 3, which leaves one member
  // for each value of i.
  EXPECT_EQ(members(members_of(fixed)), (std::vector<std::string>{"[1, 3]", "[2, 3]"}));

  IdxSetPtr none =
      indexSet({makeElem(std::string_view("i"))}, range(1, 1), CodeNode::create(p(), evenIndex, 0));
  SetPtr empty = members_of(none);
  EXPECT_EQ(empty->count(), 0);
  // The only member, 1, is odd and drops out. The empty result still keeps the dimension of the
  // set it came from.
  EXPECT_EQ(empty->dim(), 1);

  SetPtr pseudo = members_of(node(i_idxset_pseudo_new, {number(1)})->eval()->asIdxSet());
  EXPECT_EQ(pseudo->kind(), SetKind::Pseudo);
  // The pseudo set has one member, which sets it apart from an empty set with a count of 0.
  EXPECT_EQ(pseudo->count(), 1);
}

}  // namespace
}  // namespace core
