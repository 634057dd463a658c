// Statement-level control flow: if, blocks, while, forall, break, continue,
// assignment and the fixed-pattern warning.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ModelTextFixture.h"
#include "TestSupport.h"
#include "frontend/HIRNode.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "interp/ControlInstructions.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Test instructions: they observe the interpreter state while a loop runs.
std::vector<std::string> gLog;
// Number of true answers t_count_down has left. It drops below zero once the condition has failed,
// so a test sets it again before each loop that should run.
int gCountdown = 0;
int gConditionCalls = 0;

// The parser has a lookup in LocalManager and another in SymbolTable, so the call names its base
// class. An unbound name yields an empty pointer, which t_record tests before use.
ElemPtr local(const NodePtr& node, const char* name) {
  return node->parser()->LocalManager::lookup(name);
}

// Logs the values bound to i and j.
const NodePtr& t_record(const NodePtr& node) {
  // An unbound name adds nothing, so outside a loop the entry is an empty string. It is still
  // pushed, which lets gLog.size() count the runs. With i = 1 and j = 2 the entry is "12".
  std::string entry;
  for (const char* name : {"i", "j"}) {
    if (ElemPtr value = local(node, name)) entry += value->toString(false);
  }
  gLog.push_back(entry);
  // An instruction leaves its result in its own node and returns that node. Void is the result
  // that lets a block or loop carry on.
  node->setVoid();
  return node;
}

const NodePtr& t_count_down(const NodePtr& node) {
  ++gConditionCalls;
  // The value is compared before it is decremented: a countdown of 3 answers true, true, true,
  // false, which makes four calls.
  node->setBool(gCountdown-- > 0);
  return node;
}

const NodePtr& t_j_is_2(const NodePtr& node) {
  // Needs j to be bound, by the loop itself or by a frame outside it, because the pointer is used
  // unchecked.
  node->setBool(local(node, "j")->asNumber() == 2);
  return node;
}

// False only for the member (i, j) = (2, 1).
const NodePtr& t_skip_2_1(const NodePtr& node) {
  node->setBool(!(local(node, "i")->asNumber() == 2 && local(node, "j")->asNumber() == 1));
  return node;
}

// Logs the constraint names in effect.
const NodePtr& t_record_names(const NodePtr& node) {
  BaseParser* parser = node->parser();
  // Joins both names in one entry: base "v" with row counter 1 logs "v|v_1", and an empty base
  // logs "|_1".
  gLog.push_back(parser->baseName() + "|" + parser->currentName());
  // Leaves a number as the result, so that the assignment around this leaf has a value to bind.
  node->setNumber(1);
  return node;
}

// raise throws, so control does not reach the end of the function and no return statement is
// needed.
const NodePtr& t_fail(const NodePtr& node) { node->raise(ErrorKind::ValueError, "body failed"); }

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() {
    // Gives the parser a current statement. The fixed-pattern test looks for its file name,
    // "model.qrn", in the position report that follows the warning.
    parser().setCurrentStmt(std::make_shared<Stmt>("model.qrn", "forall {i in I} print i;", 1));
    // These globals outlive a single test. GoogleTest builds a new fixture object for each test,
    // so resetting them here keeps one test's log and counts out of the next.
    gLog.clear();
    gCountdown = 0;
    gConditionCalls = 0;
  }

  BaseParser& parser() { return instance_.parser(); }
  BaseParser* p() { return &instance_.parser(); }

  // Builds a node with its child count announced up front, then moves the children in. Their order
  // matters: a loop takes its index set or condition first and its body second.
  NodePtr make(Instruction instruction, std::vector<NodePtr> children = {}) {
    NodePtr node = CodeNode::create(p(), instruction, static_cast<int32_t>(children.size()));
    for (NodePtr& child : children) node->addChild(std::move(child));
    return node;
  }
  NodePtr leaf(Instruction instruction) { return make(instruction); }
  NodePtr nop() { return make(i_nop); }
  // Always builds three children. Without an else branch a nop takes the third place, so a false
  // condition evaluates to nothing visible.
  NodePtr ifNode(NodePtr condition, NodePtr then, NodePtr otherwise = nullptr) {
    return make(i_control_if,
                {std::move(condition), std::move(then), otherwise ? otherwise : nop()});
  }
  // The statements do not become children of the block. They go into a CodeList, and a HIR wrapper
  // node holding that list is the block's only child.
  NodePtr block(std::vector<NodePtr> statements) {
    auto list = std::make_shared<CodeList>();
    for (NodePtr& statement : statements) list->push_back(std::move(statement));
    return make(i_control_block, {CodeNode::createHirWrapper(p(), list)});
  }
  // {pattern in 1..n : condition}
  NodePtr indexSet(std::vector<ElemPtr> pattern, SetPtr set, NodePtr condition = nullptr) {
    // The index set travels on a nop node, so it can be passed as a loop's first child. Without a
    // condition, i_bool_true stands in and lets every member through.
    NodePtr node = nop();
    if (!condition) condition = leaf(i_bool_true);
    node->setIdxSet(std::make_shared<IdxSet>(std::make_shared<Tuple>(std::move(pattern)),
                                             std::move(set), std::move(condition), true));
    return node;
  }
  static SetPtr range(int32_t n) { return std::make_shared<SetRange>(1, n, 1); }
  // The argument type decides the kind of element: a string_view makes a name that a pattern can
  // bind, while a std::string makes a string value, as with "s" in the fixed-pattern test.
  static ElemPtr name(const char* text) { return makeElem(std::string_view(text)); }

  // One instance per test, so symbols, local bindings and message counts start fresh. It is
  // constructed before the constructor body runs, which already uses its parser.
  ModelInstance instance_;
};

TEST_F(ControlTest, IfEvaluatesOneBranchAndPassesOnlyControlValues) {
  // The recording leaf is the branch not taken, so an empty log proves that it was not evaluated.
  NodePtr noElse = ifNode(leaf(i_bool_false), leaf(t_record));
  EXPECT_EQ(noElse->eval()->kind(), ValueKind::Void);
  EXPECT_TRUE(gLog.empty());

  // The branch yields 5, but the if yields Void: an ordinary value stops here, and only Break and
  // Continue travel outward to the enclosing block or loop.
  NodePtr value = ifNode(leaf(i_bool_true), CodeNode::createNumber(p(), 5), leaf(t_record));
  EXPECT_EQ(value->eval()->kind(), ValueKind::Void);
  EXPECT_TRUE(gLog.empty());

  EXPECT_EQ(ifNode(leaf(i_bool_true), leaf(i_control_break))->eval()->kind(), ValueKind::Break);
  EXPECT_EQ(ifNode(leaf(i_bool_false), nop(), leaf(i_control_continue))->eval()->kind(),
            ValueKind::Continue);

  NodePtr badCondition = ifNode(CodeNode::createNumber(p(), 1), nop());
  // Plants an old result in the if node. The number used as condition makes the evaluation throw,
  // and reading 42 afterwards shows that the node's result was not touched before the throw.
  badCondition->setNumber(42);
  EXPECT_THROW(badCondition->eval(), std::bad_variant_access);
  EXPECT_EQ(badCondition->asNumber(), 42);
}

TEST_F(ControlTest, BlockRunsStatementsUntilAControlValue) {
  EXPECT_EQ(block({})->eval()->kind(), ValueKind::Void);

  // Continue ends the block and becomes its result, so of the two recording leaves only the first
  // one logs.
  NodePtr skipping = block({leaf(t_record), leaf(i_control_continue), leaf(t_record)});
  EXPECT_EQ(skipping->eval()->kind(), ValueKind::Continue);
  EXPECT_EQ(gLog.size(), 1u);

  // A number is no control value, so the next statement still runs. The log is cumulative: one
  // entry from the block above plus one from here makes two.
  NodePtr values = block({CodeNode::createNumber(p(), 1), leaf(t_record)});
  EXPECT_EQ(values->eval()->kind(), ValueKind::Void);
  EXPECT_EQ(gLog.size(), 2u);

  // A wrapper around a null list counts as an empty block and yields Void. A block with no child
  // at all is different: fetching the child throws out_of_range.
  NodePtr notAList = make(i_control_block, {CodeNode::createHirWrapper(p(), nullptr)});
  EXPECT_EQ(notAList->eval()->kind(), ValueKind::Void);
  EXPECT_THROW(leaf(i_control_block)->eval(), std::out_of_range);
}

TEST_F(ControlTest, WhileLoopsUntilConditionFailsOrBreak) {
  // The constructor left gCountdown at 0, so the first check already answers false and the body
  // does not run.
  NodePtr never = make(i_control_while, {leaf(t_count_down), leaf(t_record)});
  EXPECT_EQ(never->eval()->kind(), ValueKind::Void);
  EXPECT_TRUE(gLog.empty());

  gCountdown = 3;
  gConditionCalls = 0;
  // Continue moves on to the next check and is absorbed by the loop: three true answers and the
  // final false one make four calls, and the result is Void.
  NodePtr continuing = make(i_control_while, {leaf(t_count_down), leaf(i_control_continue)});
  EXPECT_EQ(continuing->eval()->kind(), ValueKind::Void);
  EXPECT_EQ(gConditionCalls, 4);

  gCountdown = 10;
  gConditionCalls = 0;
  // The break comes out of the block on the first pass. The condition was asked once although the
  // countdown allowed ten passes, and the loop turns Break into Void.
  NodePtr breaking =
      make(i_control_while, {leaf(t_count_down), block({leaf(t_record), leaf(i_control_break)})});
  EXPECT_EQ(breaking->eval()->kind(), ValueKind::Void);
  EXPECT_EQ(gConditionCalls, 1);
  EXPECT_EQ(gLog.size(), 1u);
}

TEST_F(ControlTest, ForallVisitsMembersThatPassTheCondition) {
  // The outer frame sets j to 2, so the condition holds for each member. The loop's own i shadows
  // the outer i = 9, which gives "12", "22", "32".
  NodePtr loop = make(i_forall, {indexSet({name("i")}, range(3), leaf(t_j_is_2)), leaf(t_record)});
  // The condition reads j, which the loop does not bind: bind it outside.
  LocalFrame outer(p(), Tuple(std::vector<ElemPtr>{name("j"), name("i")}),
                   Tuple(std::vector<ElemPtr>{makeElem(2.0), makeElem(9.0)}));
  // After the loop the binding count is back to that of the outer frame alone: one marker plus j
  // and i, hence 3.
  EXPECT_EQ(loop->eval()->kind(), ValueKind::Void);
  EXPECT_EQ(gLog, (std::vector<std::string>{"12", "22", "32"}));
  // The loop's frames are gone; the outer binding of i is visible again.
  EXPECT_EQ(parser().bindingCount(), 3u);
  EXPECT_EQ(parser().LocalManager::lookup("i")->asNumber(), 9);
}

TEST_F(ControlTest, ForallOverNoMembersEvaluatesNothing) {
  // With 5 left the condition would answer true if it were asked, so the zero calls below come
  // from the empty set and not from a false condition.
  gCountdown = 5;
  NodePtr loop = make(
      i_forall,
      {indexSet({name("i")}, std::make_shared<SetEmpty>(1), leaf(t_count_down)), leaf(t_record)});
  EXPECT_EQ(loop->eval()->kind(), ValueKind::Void);
  EXPECT_EQ(gConditionCalls, 0);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(ControlTest, InnerBreakEndsOnlyTheInnerLoop) {
  // forall {i in 1..3} forall {j in 1..3 : (i, j) != (2, 1)} { record; if j == 2 then break; }
  NodePtr inner =
      make(i_forall, {indexSet({name("j")}, range(3), leaf(t_skip_2_1)),
                      block({leaf(t_record), ifNode(leaf(t_j_is_2), leaf(i_control_break))})});
  // The same inner node is evaluated for each i, so results from one pass are still in its nodes
  // at the next. Trace: i = 1 logs 11 and 12, then breaks; i = 2 skips j = 1, logs 22 and breaks;
  // i = 3 logs 31 and 32. Had the inner break ended the outer loop, only 11 and 12 would appear.
  NodePtr outer = make(i_forall, {indexSet({name("i")}, range(3)), inner});
  EXPECT_EQ(outer->eval()->kind(), ValueKind::Void);
  // At (2, 1) the condition is false: the body's stale break must not end the loop.
  EXPECT_EQ(gLog, (std::vector<std::string>{"11", "12", "22", "31", "32"}));
  EXPECT_EQ(parser().bindingCount(), 0u);
}

TEST_F(ControlTest, ContinueInABlockSkipsToTheNextMember) {
  NodePtr loop = make(i_forall, {indexSet({name("i")}, range(3)),
                                 block({leaf(i_control_continue), leaf(t_record)})});
  EXPECT_EQ(loop->eval()->kind(), ValueKind::Void);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(ControlTest, ForallDropsItsFrameWhenTheBodyFails) {
  // The body throws at the first member, while the loop's frame is open. The count of 0 afterwards
  // shows that the frame was removed during unwinding.
  NodePtr loop = make(i_forall, {indexSet({name("i")}, range(3)), leaf(t_fail)});
  qarn_test::expectError([&] { loop->eval(); }, ErrorKind::ValueError, "body failed");
  EXPECT_EQ(parser().bindingCount(), 0u);
}

TEST_F(ControlTest, FixedPatternWarnsAndVisitsTheMatchingMember) {
  // The product has six members, and the pattern (2, 3) matches exactly one of them. Each run of
  // the loop therefore adds one log entry.
  auto grid = std::make_shared<SetProd>(range(2), range(3));
  // Builds a new loop on each call, so no evaluated node is carried from one verbosity setting to
  // the next.
  auto fixedLoop = [&] {
    return make(i_forall, {indexSet({makeElem(2.0), makeElem(3.0)}, grid), leaf(t_record)});
  };
  // At the default verbosity nothing is printed, yet the loop visits its member: the warning does
  // not change what is evaluated.
  std::string quiet = qarn_test::captureStderr([&] { fixedLoop()->eval(); });
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(gLog.size(), 1u);

  qarn_test::VerbosityGuard verbose(1);
  // Clears what the quiet run may have counted, so that it cannot influence the output captured
  // next.
  instance_.resetMessageCounts();
  std::string warned = qarn_test::captureStderr([&] { fixedLoop()->eval(); });
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(warned.rfind("Warning: indexing tuple is fixed\n", 0), 0u) << warned;
  EXPECT_NE(warned.find("model.qrn"), std::string::npos) << warned;
  EXPECT_EQ(gLog.size(), 2u);

  // At verbosity 3 the position report also lists the local bindings.
  qarn_test::VerbosityGuard chatty(3);
  LocalFrame outer(p(), Tuple(std::vector<ElemPtr>{name("k")}),
                   Tuple(std::vector<ElemPtr>{makeElem(std::string("s"))}));
  std::string withLocals = qarn_test::captureStderr([&] { fixedLoop()->eval(); });
  EXPECT_NE(withLocals.find("k = \"s\"\nFrame Bottom\n"), std::string::npos) << withLocals;

  // Patterns with a free name, or with no components, never warn.
  std::string free = qarn_test::captureStderr([&] {
    // The verbosity guards are still in force here, and the counts are cleared first. An empty
    // capture thus means that these patterns gave no warning, not that an earlier one used it up.
    instance_.resetMessageCounts();
    checkFixedIndexTuple(nop(),
                         std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(2.0), name("j")}));
    checkFixedIndexTuple(nop(), std::make_shared<Tuple>());
  });
  EXPECT_EQ(free, "");
}

TEST_F(ControlTest, AssignBindsAHolderOfTheValue) {
  NodePtr first = CodeNode::createNumber(p(), 6);
  // The first child supplies the name as a string and the second the value to evaluate.
  NodePtr assign = make(i_assign, {CodeNode::createString(p(), "x"), first});
  EXPECT_EQ(assign->eval()->kind(), ValueKind::Void);
  NodePtr bound = parser().SymbolTable::lookup("x").first;
  ASSERT_TRUE(bound);
  // The name gets a separate node marked copyOnUse rather than the node that computed the value.
  // That separation lets the later change of first to 8 leave x at 6.
  EXPECT_NE(bound, first);
  EXPECT_TRUE(bound->copyOnUse());
  EXPECT_EQ(evalNode(bound)->asNumber(), 6);
  // The node that computed the value may run again (a loop): the name keeps
  // the value of its assignment.
  first->setNumber(8);
  EXPECT_EQ(evalNode(bound)->asNumber(), 6);

  NodePtr second = CodeNode::createNumber(p(), 7);
  make(i_assign, {CodeNode::createString(p(), "x"), second})->eval();
  EXPECT_EQ(parser().SymbolTable::lookup("x").first->asNumber(), 7);
  // The second assignment replaced the node under x in scope 0 instead of adding another entry.
  EXPECT_EQ(parser().nameCount(0), 1u);
}

// `s = s + ...` appends to the string s is bound to when nothing else holds
// that node; a holder of the node keeps the text it holds.
TEST_F(ControlTest, AppendGrowsTheBoundStringWhenNothingElseHoldsIt) {
  const auto bound = [&] { return parser().SymbolTable::lookup("s").first; };
  instance_.eval("s = 'ab';");
  // A raw pointer on purpose: a NodePtr kept here would be another holder of the node, and the
  // append would have to build a new string instead of growing this one.
  const CodeNode* first = bound().get();
  instance_.eval("s = s + 'cd' + s;");
  // From here the test itself holds the node. The next append therefore binds s to a new node, and
  // grown keeps "abcdab".
  NodePtr grown = bound();
  EXPECT_EQ(grown.get(), first);
  EXPECT_EQ(grown->asString(), "abcdab");

  instance_.eval("s = s + 'e';");
  EXPECT_NE(bound(), grown);
  EXPECT_EQ(grown->asString(), "abcdab");
  EXPECT_EQ(bound()->asString(), "abcdabe");
}

// Whether a sum is appended in place or built anew, each operand sees the
// string as it was before the statement, and every other holder of its text
// (another name, a set, a list, a parameter, a key, a define's argument)
// keeps its own. A sum that fails leaves the string as it was.
TEST_F(ControlTest, AppendingToABoundStringChangesNoOtherHolder) {
  // Each row is a program and the output or error text it must give. In the loop row, t becomes
  // "qaqa|" and then "qaqa|aqaqa|a|", so in the third pass w takes "qaqa|aqaqa|a|a" before t grows
  // again. In the row with 'é', len counts UTF-8 bytes: 2 + 2 * (3 + 4) = 16.
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"s = 'ab'; s = s + s; print s;", "abab\n"},
      {"s = 'ab'; s = s + s + s; print s;", "ababab\n"},
      {"s = 'ab'; s = s + 'x' + s; print s;", "abxab\n"},
      {"s = 'ab'; u = s; s = s + 'x'; print u; print s; u = u + 'y'; print s; print u;",
       "ab\nabx\nabx\naby\n"},
      {"s = 'ab'; s = 'x' + s; s = 'y' + s + 'z'; print s;", "yxabz\n"},
      {"s = 'ab'; s = s + len(s);",
       "TypeError: unsupported operand type(s) for +: 'number' and 'string'"},
      {"s = 'ab'; s = s + 'x' + 1 + 'y';",
       "TypeError: unsupported operand type(s) for +: 'number' and 'string'"},
      {"n = 1; n = n + 2 + 3; print n;", "6\n"},
      {"def f(a) = a + '!'; s = 'a'; s = s + f(s) + s; print s;", "aa!a\n"},
      {"t = 'q'; for i in {1..3} do { t = t + 'a'; w = t; t = t + w + '|'; }; print w; print t;",
       "qaqa|aqaqa|a|a\nqaqa|aqaqa|a|aqaqa|aqaqa|a|a|\n"},
      {"s = 'é'; for i in {1..2} do { s = s + '€' + '𝄞'; }; print s, len(s);", "é€𝄞€𝄞16\n"},
      {"t = 'a'; set S := {t}; L = [t, t]; param p := t; param r{k in {t}} := 1;"
       " t = t + 'b' + t; print t; print S; print L; print p; print r['a'];",
       "aba\nList: |1|{\"a\"}\na a\na\n1\n"},
  };
  for (const auto& c : cases) {
    // A new model per row keeps names such as s and t from leaking between programs.
    ModelInstance model;
    EXPECT_EQ(qarn_test::printedOrError(model, c.text), c.printed) << c.text;
    // After a failing sum, s holds the text it had.
    if (std::string(c.printed).find("Error") != std::string::npos) {
      // Runs in the same model as the failed sum. Both failing rows begin with s = 'ab', so that
      // text must still be there.
      EXPECT_EQ(qarn_test::printedOrError(model, "print s;"), "ab\n") << c.text;
    }
  }
}

TEST_F(ControlTest, VariableAssignmentNamesTheConstraintsItCreates) {
  NodePtr variable = make(i_assign, {CodeNode::createString(p(), "v"), leaf(t_record_names)});
  // With this role code the assigned name serves as the constraint base name while the right side
  // is evaluated; with the code used for k below, the base stays empty. Neither evaluation
  // advances the row counter, so both names end in _1.
  variable->setRoleCode(3);
  variable->eval();
  NodePtr constant = make(i_assign, {CodeNode::createString(p(), "k"), leaf(t_record_names)});
  constant->setRoleCode(4);
  constant->eval();
  EXPECT_EQ(gLog, (std::vector<std::string>{"v|v_1", "|_1"}));
  EXPECT_EQ(parser().baseName(), "");

  // A failure on the right side must leave neither the base name set nor w bound.
  NodePtr failing = make(i_assign, {CodeNode::createString(p(), "w"), leaf(t_fail)});
  failing->setRoleCode(3);
  qarn_test::expectError([&] { failing->eval(); }, ErrorKind::ValueError, "body failed");
  EXPECT_EQ(parser().baseName(), "");
  EXPECT_FALSE(parser().SymbolTable::lookup("w").first);
}

TEST_F(ControlTest, UnabsorbedBreakFailsAsAStatement) {
  // A statement must end in Void. With no loop to absorb it, Break reaches execute and becomes an
  // error, while the same break inside a forall ends there and execute returns 0.
  qarn_test::expectError([&] { Stmt::execute(leaf(i_control_break), false); }, ErrorKind::StmtError,
                         "execute must return void element");
  EXPECT_EQ(Stmt::execute(make(i_forall, {indexSet({name("i")}, range(2)), leaf(i_control_break)}),
                          false),
            0);
}

}  // namespace
}  // namespace core
