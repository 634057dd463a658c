// Fixture for the expression-instruction tests: a model instance whose parse
// context has a current statement, and makers for hand-built code trees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"
#include "values/StringPool.h"

namespace core {

class ExprTest : public ::testing::Test {
 public:
  ExprTest() {
    instance_.parser().setCurrentStmt(std::make_shared<Stmt>("model.qrn", "x = 1;", 1));
  }

  BaseParser* p() { return &instance_.parser(); }

  NodePtr num(double x) { return CodeNode::createNumber(p(), x); }
  NodePtr str(std::string s) { return CodeNode::createString(p(), std::move(s)); }
  NodePtr name(const char* text) { return CodeNode::createName(p(), poolString(text)); }
  NodePtr leaf() { return CodeNode::create(p(), nullptr, 0); }
  NodePtr setLeaf(SetPtr set) {
    NodePtr node = leaf();
    node->setSet(std::move(set));
    return node;
  }
  NodePtr tupleLeaf(TuplePtr tuple) {
    NodePtr node = leaf();
    node->setTuple(std::move(tuple));
    return node;
  }
  NodePtr op(Instruction instruction, std::initializer_list<NodePtr> children) {
    NodePtr node = CodeNode::create(p(), instruction, static_cast<int32_t>(children.size()));
    for (const NodePtr& child : children) node->addChild(child);
    return node;
  }
  // {name in set : condition}
  NodePtr idx(const char* index, NodePtr set, NodePtr condition = nullptr) {
    NodePtr pattern = op(i_tuple_new, {op(i_elem_list_new, {name(index)})});
    return op(i_idxset_new, {pattern, std::move(set), condition ? condition : yes()});
  }
  // An index set over a pattern node (a tuple node) and a set.
  NodePtr idxOf(NodePtr pattern, NodePtr set, NodePtr condition = nullptr) {
    return op(i_idxset_new, {std::move(pattern), std::move(set), condition ? condition : yes()});
  }
  // The value bound to an index name.
  NodePtr local(const char* index) { return op(i_local_deref, {name(index)}); }
  // A list value node from element-list chain of numbers.
  NodePtr elems(std::initializer_list<NodePtr> items) {
    NodePtr chain;
    for (const NodePtr& item : items)
      chain = chain ? op(i_elem_list_add, {chain, item}) : op(i_elem_list_new, {item});
    return chain;
  }
  NodePtr range(double from, double upto) {
    return op(i_set_range, {num(from), num(upto), num(1)});
  }
  NodePtr yes() { return op(i_bool_true, {}); }
  NodePtr no() { return op(i_bool_false, {}); }

  double evalNumber(const NodePtr& node) { return node->eval()->asNumber(); }
  bool evalBool(const NodePtr& node) { return node->eval()->asBool(); }
  std::string evalString(const NodePtr& node) { return node->eval()->asString(); }

  ModelInstance instance_;
};

// Checks that `action` raises an error located at a statement.
inline void expectStmtError(const std::function<void()>& action, ErrorKind kind,
                            const std::string& message) {
  qarn_test::expectLocatedError(action, kind, message);
}

}  // namespace core
