// High-level nodes (HIR) that grammar actions build beside code trees: constant
// function calls with their argument lists, print object lists, variable
// name lists and statement lists (data rows: LiteralTable.h). The parse
// context owns them all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Forward.h"
#include "frontend/BuiltinLookup.h"
#include "interp/CodeNode.h"
#include "interp/TreeRelease.h"

namespace core {

// What evaluating a high-level node yields: none, a number, a string or a
// numeric tensor (alternatives in this order).
using HirValue = std::variant<std::monostate, double, std::string, NumericMatrixPtr>;

// The text of a named argument's value: a number with six decimals, a string
// as it is, anything else empty.
std::string hirValueText(const HirValue& value);

class HIRNode {
 public:
  // Categories.
  static constexpr uint8_t kExpression = 1;
  static constexpr uint8_t kValueList = 3;
  static constexpr uint8_t kCodeList = 4;
  // Kinds of expression nodes.
  static constexpr uint8_t kPlainExpression = 0;
  static constexpr uint8_t kNameExpression = 2;
  static constexpr uint8_t kFunctionCall = 6;

  HIRNode(const HIRNode&) = delete;
  HIRNode& operator=(const HIRNode&) = delete;
  virtual ~HIRNode();

  virtual std::string typeName() const { return "HIRNode"; }
  virtual HirValue evaluate() { return {}; }
  virtual std::string describe() const = 0;
  // The release of a tree (see TreePart).
  virtual bool ownsParts() const { return code_ != nullptr; }
  virtual TreePart nextOwnedPart() { return TreePart::ownedIn(code_); }

  // The code node of the expression this node stands for (empty for calls and lists).
  const NodePtr& code() const { return code_; }
  uint8_t category() const { return category_; }
  uint8_t kind() const { return kind_; }

 protected:
  HIRNode(NodePtr code, uint8_t category, uint8_t kind);

 private:
  friend class TreePart;
  NodePtr code_;
  TreePart releaseUp_;
  uint8_t category_;
  uint8_t kind_;
};

// A constant expression over one code node; the instruction that owns it
// evaluates the code node itself.
class CExpression : public HIRNode {
 public:
  explicit CExpression(NodePtr code) : CExpression(std::move(code), kPlainExpression) {}
  std::string typeName() const override { return "StaticExpression"; }
  std::string describe() const override { return {}; }

 protected:
  CExpression(NodePtr code, uint8_t kind) : HIRNode(std::move(code), kExpression, kind) {}
};

// One argument of a call: its name ("p_#" when positional) and its expression.
class NameExpr : public CExpression {
 public:
  // `name` views a NUL-terminated text that outlives the node (pooled or constant).
  NameExpr(std::string_view name, NodePtr code)
      : CExpression(std::move(code), kNameExpression), name_(name) {}

  std::string_view name() const { return name_; }
  const HirValue& value() const { return value_; }
  // Evaluates the expression: a number, a string, or a numeric tensor made
  // from a tuple, a constant term matrix or a numeric tensor (copied).
  HirValue evaluate() override;
  // That value of an evaluated expression, `result` the node holding it.
  static HirValue valueOf(const NodePtr& result);

 private:
  std::string_view name_;
  HirValue value_;
};

template <typename T>
class HIRNodeList;
using HirList = HIRNodeList<std::shared_ptr<HIRNode>>;
using HirListPtr = std::shared_ptr<HirList>;

// A call of a builtin function (maths function or tensor generator) with
// constant arguments.
class FunctionCall : public CExpression {
 public:
  FunctionCall(std::string_view name, HirListPtr arguments);

  std::string_view name() const { return name_; }
  const HirListPtr& arguments() const { return arguments_; }
  std::string describe() const override;
  // The call's value; none when no builtin of that name takes these arguments.
  HirValue evaluate() override;

  // A call with one argument of a builtin other than a generator: the
  // function when it is a maths function of one argument (none for the
  // others), and the node holding the argument's value, evaluated now.
  struct SoleArgument {
    UnaryFunction function = nullptr;
    const NodePtr* value = nullptr;
  };
  // None for any other call, whose argument is not evaluated.
  SoleArgument evaluateSoleArgument() const;
  // `function` of the evaluated argument: of a number, or of each element of
  // a numeric tensor; without a function, the TypeError of a call that takes
  // no single constant argument.
  HirValue apply(UnaryFunction function, const NodePtr& argument) const;
  bool ownsParts() const override { return arguments_ || HIRNode::ownsParts(); }
  TreePart nextOwnedPart() override {
    if (const TreePart part = HIRNode::nextOwnedPart()) return part;
    return TreePart::ownedIn(arguments_);
  }

 private:
  HirValue callGenerator() const;
  // The TypeError of a call with `count` arguments that no builtin of that
  // name takes.
  [[noreturn]] void raiseUncallable(size_t count) const;

  std::string_view name_;
  HirListPtr arguments_;
};

// A list node: the elements in the order the grammar appended them.
template <typename T>
class HIRNodeList : public HIRNode, public std::vector<T> {
 public:
  HIRNodeList() : HIRNode(nullptr, std::is_same_v<T, NodePtr> ? kCodeList : kValueList, 0) {}
  std::string describe() const override { return {}; }
  // Statement lists and argument lists are taken apart item by item; other
  // lists hold nothing that leads deeper.
  static constexpr bool kItemsAreParts =
      std::is_same_v<T, NodePtr> || std::is_same_v<T, std::shared_ptr<HIRNode>>;
  bool ownsParts() const override {
    return (kItemsAreParts && !this->empty()) || HIRNode::ownsParts();
  }
  TreePart nextOwnedPart() override {
    if constexpr (kItemsAreParts) {
      if (const TreePart part = TreePart::lastOwnedIn(*this)) return part;
    }
    return HIRNode::nextOwnedPart();
  }
};

// A statement list: the root nodes of a block's statements.
using CodeList = HIRNodeList<NodePtr>;
using CodeListPtr = std::shared_ptr<CodeList>;

using NameExprPtr = std::shared_ptr<NameExpr>;
using FunctionCallPtr = std::shared_ptr<FunctionCall>;

}  // namespace core
