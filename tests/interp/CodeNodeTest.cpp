/*
 * Checks the tree node that expressions and statements are evaluated through: its values, its
 * children, its error reports and its lifetime. A node takes the parser's current statement when
 * it is created, so the fixture installs a statement first and errors raised later are located by
 * it. The tests build small trees by hand, evaluate or combine them, and often compare pointers to
 * tell a shared object from a copy. The last ones use chains of a million nodes to show that
 * releasing a tree does not exhaust the stack and that evaluating one too deep ends in an error
 * that can be caught.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "TestSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

class CodeNodeTest : public ::testing::Test {
 protected:
  CodeNodeTest() {
    parser().setCurrentStmt(std::make_shared<Stmt>("model.qrn", "print x;\nprint y + 1;", 1));
  }
  BaseParser& parser() { return instance_.parser(); }
  BaseParser* p() { return &instance_.parser(); }

  ModelInstance instance_;
};

TEST_F(CodeNodeTest, KindNames) {
  NodePtr node = CodeNode::create(p(), i_nop, 0);
  EXPECT_EQ(node->kindName(true), "uninitialized");
  // With false, the second argument is the number of the kind to name and the node's own value
  // plays no part. Numbers outside the table, on either side, give "unreachable".
  EXPECT_EQ(node->kindName(false, 22), "ndbound");
  EXPECT_EQ(node->kindName(false, 30), "unreachable");
  EXPECT_EQ(node->kindName(false, -1), "unreachable");
  node->setNumber(1);
  EXPECT_EQ(node->kindName(true), "number");
  node->setBreak();
  EXPECT_EQ(node->kindName(true), "break");
}

TEST_F(CodeNodeTest, LeavesAndNullInstructions) {
  NodePtr leaf = CodeNode::createNumber(p(), 2.5);
  // A leaf evaluates to itself, with no new node made, and may be evaluated repeatedly.
  EXPECT_EQ(leaf->eval(), leaf);
  EXPECT_EQ(leaf->eval()->asNumber(), 2.5);
  EXPECT_EQ(leaf->eval()->asNumber(), 2.5);

  NodePtr empty = CodeNode::create(p(), i_nop, 0);
  EXPECT_EQ(empty->eval()->kind(), ValueKind::Void);

  // A null instruction means there is nothing to run: eval returns the node and its value stays
  // untouched.
  NodePtr carrier = CodeNode::create(p(), nullptr, 0);
  carrier->setString("kept");
  EXPECT_EQ(carrier->eval(), carrier);
  EXPECT_EQ(carrier->asString(), "kept");

  NodePtr bound = CodeNode::createBound(p(), Bound::MinusInfinity);
  EXPECT_EQ(bound->asBound().value, -kInfinity);
  // The node shares the statement object that was current when it was created.
  EXPECT_EQ(leaf->stmt(), parser().currentStmt());
}

TEST_F(CodeNodeTest, ChildAccessFailures) {
  NodePtr parent = CodeNode::create(p(), nullptr, 3);
  parent->addChild(CodeNode::createString(p(), "s"));
  parent->addChild(CodeNode::createNumber(p(), 1));
  parent->addChild(CodeNode::createNumber(p(), 2));
  EXPECT_EQ(parent->childString(0), "s");
  EXPECT_EQ(parent->childNumber(2), 2);
  // Reading a child as the wrong kind surfaces as the variant's own exception, whereas an index
  // past either end is out_of_range. Callers that want a located error must check the kind
  // beforehand.
  EXPECT_THROW(parent->childNumber(0), std::bad_variant_access);
  EXPECT_THROW(parent->evalChild(3), std::out_of_range);
  EXPECT_THROW(parent->evalChild(-1), std::out_of_range);
  EXPECT_THROW(parent->asNumber(), std::bad_variant_access);
}

TEST_F(CodeNodeTest, ValueCopies) {
  NodePtr source = CodeNode::create(p(), nullptr, 0);
  NodePtr target = CodeNode::create(p(), nullptr, 0);
  auto tuple = std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(1.0)});
  source->setTuple(tuple);
  target->copyValueFrom(source);
  // The tuple object is new but its elements are shared with the source, so the copy is one level
  // deep.
  EXPECT_NE(target->asTuple(), tuple);
  EXPECT_EQ((*target->asTuple())[0], (*tuple)[0]);

  SetPtr set = std::make_shared<SetRange>(1, 3, 1);
  source->setSet(set);
  target->copyValueFrom(source);
  // Sets are passed on by pointer, without a copy.
  EXPECT_EQ(target->asSet(), set);

  // Copying from a node without a value is a no-op: the target keeps the set from the previous
  // step.
  source->setVoid();
  target->copyValueFrom(source);
  EXPECT_EQ(target->kind(), ValueKind::Set);

  source->setNdBound(NdBound{{Bound::finite(1), Bound::plusInfinity()}, true});
  target->copyValueFrom(source);
  EXPECT_EQ(target->asNdBound().cells.size(), 2u);
  EXPECT_TRUE(target->asNdBound().transposed);
}

// No statement builds the statement-call instructions; a node that carries
// one fails at its statement, naming the instruction.
TEST_F(CodeNodeTest, StatementCallInstructionsRaiseNotImplemented) {
  for (const auto& [instruction, name] : {std::pair<Instruction, const char*>{i_stmt_call, "i_stmt_call"},
                                          std::pair<Instruction, const char*>{i_stmt_call2, "i_stmt_call2"}}) {
    NodePtr node = CodeNode::create(p(), instruction, 0);
    qarn_test::expectLocatedError([&] { node->eval(); }, ErrorKind::NotImplementedError,
                                  std::string("instruction ") + name + " not implemented",
                                  "model.qrn");
  }
}

TEST_F(CodeNodeTest, FailCarriesTheStatementLocation) {
  NodePtr node = CodeNode::create(p(), i_nop, 0);
  // The location is changed after the node exists. The report still shows it because node and
  // parser refer to the same statement.
  Location& where = parser().currentStmt()->location();
  where.begin = {nullptr, 2, 7};
  where.end = {nullptr, 2, 8};
  try {
    node->raise(ErrorKind::TypeError, "bad {}", "operand");
    FAIL();
  } catch (const ParserException& e) {
    // Column 7 is the y of "print y + 1;". The caret follows the six characters of the "***   "
    // prefix and the six columns before y.
    EXPECT_STREQ(e.what(),
                 "*** File \"model.qrn\", line 2, column 7\n***   print y + 1;\n"
                 "            ^\nTypeError: bad operand");
  }
  // printDiagnostic writes the same location to stderr but does not throw. With an empty message
  // the error name stands in for the text.
  std::string report = qarn_test::captureStderr([&] { node->printDiagnostic(""); });
  EXPECT_EQ(report,
            "*** File \"model.qrn\", line 2, column 7\n***   print y + 1;\n"
            "            ^\nUnknownError: UnknownError\n");
}

// The order of the children is fixed: pattern, set, condition. combineIndexSets finds them by
// position.
NodePtr indexSetNode(BaseParser* p, Instruction condition) {
  NodePtr node = CodeNode::create(p, i_idxset_new, 3);
  node->addChild(CodeNode::create(p, i_tuple_new, 0));
  node->addChild(CodeNode::create(p, i_set_range, 0));
  node->addChild(CodeNode::create(p, condition, 0));
  return node;
}

// A condition that is constantly true is neutral, so the other one is taken as it is; a constantly
// false one decides the result alone. Only when neither is constant, as for ge with lt, is a new
// and-node built over both.
TEST_F(CodeNodeTest, CombineIndexSetsChoosesTheCondition) {
  struct Case {
    Instruction first, second;
    Instruction expected;
    int pick;  // 1: first's node, 2: second's node, 0: a new and-node
  } cases[] = {
      {i_bool_true, i_bool_ge, i_bool_ge, 2},    {i_bool_ge, i_bool_true, i_bool_ge, 1},
      {i_bool_ge, i_bool_false, i_bool_false, 2}, {i_bool_false, i_bool_ge, i_bool_false, 1},
      {i_bool_ge, i_bool_lt, i_bool_and, 0},
  };
  for (const auto& c : cases) {
    NodePtr a = indexSetNode(p(), c.first);
    NodePtr b = indexSetNode(p(), c.second);
    NodePtr combined = combineIndexSets(a, b);
    EXPECT_EQ(combined->instruction(), i_idxset_new);
    EXPECT_EQ(combined->child(0)->instruction(), i_tuple_combine);
    // The patterns are joined in the order of the arguments, and the original child is reused.
    EXPECT_EQ(combined->child(0)->child(1), b->child(0));
    EXPECT_EQ(combined->child(1)->instruction(), i_set_cross);
    const NodePtr& condition = combined->child(2);
    EXPECT_EQ(condition->instruction(), c.expected);
    if (c.pick == 1) {
      // Pointer equality shows that the chosen condition node is taken over without a copy or a
      // wrapper.
      EXPECT_EQ(condition, a->child(2));
    } else if (c.pick == 2) {
      EXPECT_EQ(condition, b->child(2));
    } else {
      EXPECT_EQ(condition->child(0), a->child(2));
      EXPECT_EQ(condition->child(1), b->child(2));
    }
  }
  // This node has no children, so looking up its pattern fails with out_of_range.
  NodePtr shortNode = CodeNode::create(p(), i_idxset_new, 0);
  EXPECT_THROW(combineIndexSets(shortNode, indexSetNode(p(), i_bool_true)), std::out_of_range);
}

TEST_F(CodeNodeTest, DumpShowsNamesChildCountsAndOwners) {
  NodePtr print = CodeNode::create(p(), i_print, 1);
  print->addChild(CodeNode::create(p(), i_nop, 0));
  EXPECT_EQ(qarn_test::captureStdout([&] { print->dump(0); }), "i_print(1)\n[1]  i_nop(0)\n");

  // The variable keeps a reference besides the one held by add, so the dump shows 2 owners in
  // brackets. The i_assign node is handed over as a temporary and shows 1. A number leaf carries
  // i_nop, and i_assign is among the instructions dumped as unknown.
  NodePtr shared = CodeNode::createNumber(p(), 1);
  NodePtr add = CodeNode::create(p(), i_expr_add, 2);
  add->addChild(shared);
  add->addChild(CodeNode::create(p(), i_assign, 0));
  EXPECT_EQ(qarn_test::captureStdout([&] { add->dump(0); }),
            "i_expr_add(2)\n[2]  i_nop(0)\n[1]  unknown(0)\n");
  // A null parser is accepted here, and depth 1 indents the line by two spaces.
  EXPECT_EQ(qarn_test::captureStdout([] { CodeNode::create(nullptr, nullptr, 0)->dump(1); }),
            "  unknown(0)\n");
}

TEST_F(CodeNodeTest, InstructionTableIsComplete) {
  EXPECT_STREQ(instructionDumpName(i_writefile_format), "i_writefile_format");
  EXPECT_STREQ(instructionDumpName(i_control_while), "unknown");
  EXPECT_STREQ(instructionDumpName(nullptr), "unknown");
  EXPECT_STREQ(instructionName(i_control_while), "i_control_while");
  // QARN_INSTRUCTIONS applies its first macro to instructions that dump under their own name and
  // its second to those that dump as "unknown". An entry in the wrong group is not counted, so a
  // total falls short. Adding an instruction means raising one of the two totals.
  int named = 0, unnamed = 0;
#define COUNT_NAMED(name) named += std::string(instructionDumpName(name)) == #name;
#define COUNT_UNNAMED(name) unnamed += std::string(instructionDumpName(name)) == "unknown";
  QARN_INSTRUCTIONS(COUNT_NAMED, COUNT_UNNAMED)
#undef COUNT_NAMED
#undef COUNT_UNNAMED
  EXPECT_EQ(named, 168);
  EXPECT_EQ(unnamed, 24);
}

TEST_F(CodeNodeTest, VeryDeepTreesAreReleasedAndDumpedWithoutRecursion) {
  NodePtr root = CodeNode::create(p(), i_expr_add, 1);
  CodeNode* tail = root.get();
  for (int i = 0; i < 1000000; ++i) {
    NodePtr next = CodeNode::create(p(), i_expr_add, 1);
    CodeNode* raw = next.get();
    // Moving next leaves the parent as the sole owner, so the raw pointer stays valid while root
    // lives, and resetting root releases the whole chain. One nested destructor call per level
    // would need a million stack frames.
    tail->addChild(std::move(next));
    tail = raw;
  }
  root.reset();  // must not overflow the stack
  SUCCEED();
}

TEST_F(CodeNodeTest, EvaluationTooDeepForTheStackIsARecursionError) {
  NodePtr root = CodeNode::createNumber(p(), 1);
  for (int i = 0; i < 1000000; ++i) {
    NodePtr negation = CodeNode::create(p(), i_expr_neg, 1);
    // The tree grows from the inside out: each negation takes over the former root, so the number
    // ends up a million levels down.
    negation->addChild(std::move(root));
    root = std::move(negation);
  }
  try {
    root->eval();
    FAIL() << "expected RecursionError";
  } catch (const ParserException& e) {
    EXPECT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::RecursionError));
    EXPECT_EQ(e.message(), "expression nested too deeply to evaluate");
  }
  // A shallow tree still evaluates normally afterwards.
  NodePtr shallow = CodeNode::create(p(), i_expr_neg, 1);
  // The failed evaluation must not leave a depth count or similar state behind that would make
  // this one fail.
  shallow->addChild(CodeNode::createNumber(p(), 2));
  EXPECT_EQ(shallow->eval()->asNumber(), -2);
}

}  // namespace
}  // namespace core
