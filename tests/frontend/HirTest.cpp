// High-level nodes: call arguments, constant function calls, i_hir_eval,
// and the release, without allocating, of deep trees and nested statement lists.
#include <cmath>
#include <memory>

#include "AllocationWatch.h"
#include "FrontendFixture.h"
#include "algebra/NumericMatrix.h"
#include "frontend/GrammarActions.h"
#include "frontend/HIRNode.h"

namespace core {
namespace {

class HirTest : public FrontendTest {
 protected:
  HirTest() { parser().setCurrentStmt(std::make_shared<Stmt>("hir", "", 1)); }
  BaseParser& p() { return parser(); }
  NodePtr tupleNode(std::initializer_list<NodePtr> items) {
    if (items.size() == 0) return node(p(), i_tuple_empty);
    NodePtr list;
    for (const NodePtr& item : items)
      list = list ? node(p(), i_elem_list_add, list, item) : node(p(), i_elem_list_new, item);
    return tupleOf(p(), list);
  }
};

TEST_F(HirTest, ArgumentValues) {
  EXPECT_EQ(std::get<double>(p().newNameExpr("p_#", numberLeaf(p(), 2.5))->evaluate()), 2.5);
  EXPECT_EQ(std::get<std::string>(p().newNameExpr("s", stringLeaf(p(), "t"))->evaluate()), "t");

  HirValue tensor =
      p().newNameExpr("shape", tupleNode({numberLeaf(p(), 2), numberLeaf(p(), 3)}))->evaluate();
  const NumericMatrixPtr& matrix = std::get<NumericMatrixPtr>(tensor);
  EXPECT_EQ(matrix->shape(), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(matrix->data(), (std::vector<double>{2, 3}));

  // A name expression without code keeps its (empty) value.
  NameExpr bare("n", nullptr);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bare.evaluate()));

  qarn_test::expectError([&] { p().newNameExpr("shape", tupleNode({}))->evaluate(); },
                         ErrorKind::TypeError, "invalid tuple-typed parameter, empty value");
  qarn_test::expectError(
      [&] {
        p().newNameExpr("shape", tupleNode({numberLeaf(p(), 1), stringLeaf(p(), "a")}))->evaluate();
      },
      ErrorKind::TypeError, "invalid tuple-typed parameter,all entries should be numbers.");
  qarn_test::expectError([&] { p().newNameExpr("b", node(p(), i_bool_true))->evaluate(); },
                         ErrorKind::TypeError, "unsupported operand type(s) for eval: 'bool'");
}

TEST_F(HirTest, CallsOfUnknownFunctionsAreTypeErrors) {
  auto arguments = p().newHirList<std::shared_ptr<HIRNode>>();
  arguments->push_back(p().newNameExpr("p_#", numberLeaf(p(), 1)));
  FunctionCallPtr call = p().newFunctionCall("nosuch", arguments);
  EXPECT_EQ(call->describe(), "name = nosuch");
  EXPECT_EQ(call->typeName(), "StaticExpression");
  EXPECT_EQ(p().newCExpression(nullptr)->describe(), "");
  qarn_test::expectError([&] { hirExpression(p(), call)->eval(); }, ErrorKind::TypeError,
                         "function 'nosuch' cannot be called with constant arguments");
}

// Maths functions called with constant arguments of the wrong number or kind.
TEST_F(HirTest, MathsCallsWithWrongArgumentsAreTypeErrors) {
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print sqrt(4) + atan2(0, 1);"); }), "2\n");
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"print sqrt(4, 9);", "function 'sqrt' takes 1 argument, 2 given"},
      {"print sqrt('a');", "function 'sqrt' takes a number or a numeric tensor"},
      {"print atan2(1);", "function 'atan2' takes 2 arguments, 1 given"},
      {"print atan2('a', 1);", "function 'atan2' takes two numbers"},
  };
  for (const auto& c : cases)
    qarn_test::expectError([&] { run(c.text); }, ErrorKind::TypeError, c.message);
}

TEST_F(HirTest, HirEvalTurnsValuesIntoNodeValues) {
  // A plain constant expression evaluates to none: the node holds NaN.
  NodePtr expression = hirExpression(p(), p().newCExpression(numberLeaf(p(), 1)));
  EXPECT_EQ(expression->eval(), expression);
  EXPECT_TRUE(std::isnan(expression->asNumber()));
  // A node without a high-level node is returned as it is.
  NodePtr empty = hirExpression(p(), nullptr);
  EXPECT_EQ(empty->eval()->kind(), ValueKind::Uninitialized);
  // A wrapper evaluates to itself and keeps no value.
  NodePtr wrapper = hirWrapper(p(), p().newHirList<NodePtr>());
  EXPECT_EQ(wrapper->eval(), wrapper);
  EXPECT_EQ(wrapper->kind(), ValueKind::Uninitialized);
  EXPECT_TRUE(BaseParser::isEmptyTuple(nullptr));
  EXPECT_TRUE(BaseParser::isEmptyTuple(node(p(), i_tuple_empty)));
  EXPECT_FALSE(BaseParser::isEmptyTuple(tupleNode({numberLeaf(p(), 1)})));
}

TEST_F(HirTest, DeepTreesAreReleasedWithoutRecursion) {
  // A left-deep chain of 100000 additions, one node shared with a stored value.
  NodePtr shared = numberLeaf(p(), 7);
  NodePtr kept = node(p(), i_expr_add, shared, numberLeaf(p(), 1));
  NodePtr chain = node(p(), i_expr_add, kept, numberLeaf(p(), 0));
  for (int i = 0; i < 100000; ++i) chain = node(p(), i_expr_add, chain, numberLeaf(p(), 1));
  {
    qarn_test::AllocationWatch watch;
    releaseCodeTree(chain);
    watch.expectNone();
  }
  EXPECT_EQ(chain->child(0), nullptr);
  // The subtree also held elsewhere keeps its children.
  EXPECT_EQ(kept->child(0), shared);
  chain.reset();

  // Statement lists nested 100000 blocks deep, held by the tree alone.
  NodePtr block;
  for (int i = 0; i < 100000; ++i) {
    auto list = std::make_shared<CodeList>();
    if (block) list->push_back(node(p(), i_control_while, node(p(), i_bool_false), block));
    block = node(p(), i_control_block, hirWrapper(p(), list));
  }
  qarn_test::AllocationWatch watch;
  block.reset();
  watch.expectNone();
}

}  // namespace
}  // namespace core
