// A model instance with a current statement, and makers of hand-built code
// trees for the access, define, index-set and print instruction tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace core {

class AccessFixture : public ::testing::Test {
 protected:
  AccessFixture() {
    parser().setCurrentStmt(std::make_shared<Stmt>("model.qrn", "print p[4];", 1));
  }

  BaseParser& parser() { return instance_.parser(); }
  BaseParser* p() { return &instance_.parser(); }

  // A node with `instruction` over `children`.
  NodePtr node(Instruction instruction, std::initializer_list<NodePtr> children) {
    NodePtr result = CodeNode::create(p(), instruction, static_cast<int32_t>(children.size()));
    for (const NodePtr& child : children) result->addChild(child);
    return result;
  }
  // A leaf without instruction: it evaluates to itself, whatever value it holds.
  NodePtr leaf() { return CodeNode::create(p(), nullptr, 0); }
  NodePtr number(double value) { return CodeNode::createNumber(p(), value); }
  NodePtr string(const std::string& text) { return CodeNode::createString(p(), text); }
  NodePtr name(std::string_view text) { return CodeNode::createName(p(), text); }
  NodePtr symbol(SymbolPtr value) { return CodeNode::createSymbol(p(), std::move(value)); }
  NodePtr tuple(std::vector<ElemPtr> elems) {
    NodePtr result = leaf();
    result->setTuple(std::make_shared<Tuple>(std::move(elems)));
    return result;
  }
  static TuplePtr key(std::vector<ElemPtr> elems) {
    return std::make_shared<Tuple>(std::move(elems));
  }

  ModelInstance instance_;
};

// Checks that `action` raises an error located at the fixture's statement.
inline void expectLocatedError(const std::function<void()>& action, ErrorKind kind,
                               const std::string& message) {
  qarn_test::expectLocatedError(action, kind, message, "model.qrn");
}

}  // namespace core
