// core::CodeNode: a node of an interpreted statement tree. Evaluating a node
// calls its instruction, which evaluates the children it needs, stores the
// result in the node's value and returns the node.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "Forward.h"
#include "interp/Bound.h"
#include "interp/Instructions.h"
#include "interp/NodeValue.h"
#include "interp/TreeRelease.h"
#include "values/ErrorKind.h"
#include "values/StackGuard.h"
#include "values/WorkLimits.h"

namespace core {

class CodeNode;
const NodePtr& evalNode(const NodePtr& node);

class CodeNode : public std::enable_shared_from_this<CodeNode> {
  struct PrivateTag {};

 public:
  // Public only for std::make_shared (one allocation with the reference
  // count); nodes are made through create().
  CodeNode(PrivateTag, BaseParser* parser, Instruction instruction)
      : instruction_(instruction), parser_(parser) {}

  // A new node with the parse context's current statement; `childCount` is a hint.
  static NodePtr create(BaseParser* parser, Instruction instruction, int32_t childCount);

  // Leaf makers: a node with no instruction-computed value, holding the payload.
  static NodePtr createNumber(BaseParser* parser, double value);
  static NodePtr createString(BaseParser* parser, std::string value);
  static NodePtr createName(BaseParser* parser, std::string_view name);
  static NodePtr createSize(BaseParser* parser, int32_t size);
  static NodePtr createVarClass(BaseParser* parser, int32_t varClass);
  static NodePtr createConType(BaseParser* parser, int32_t conType);
  static NodePtr createBits(BaseParser* parser, int32_t bits);
  static NodePtr createSymbol(BaseParser* parser, SymbolPtr symbol);
  static NodePtr createDef(BaseParser* parser, DefinePtr define);
  // kind 1: plus infinity, kind 2: minus infinity, otherwise finite 0.
  static NodePtr createBound(BaseParser* parser, int32_t kind);
  // A carrier node without instruction for a high-level node.
  static NodePtr createHirWrapper(BaseParser* parser, std::shared_ptr<HIRNode> hir);
  // What an assignment binds to its name: a node without instruction that
  // shares the value `source` holds now (its objects shared, not copied), with
  // its statement and high-level node, marked copy-on-use. A later run of
  // `source` (a loop, a define body) gives `source` a new value and leaves
  // this one as it is.
  static NodePtr createHolder(const NodePtr& source);

  CodeNode(const CodeNode&) = delete;
  CodeNode& operator=(const CodeNode&) = delete;
  // Releases the subtree, and the high-level nodes it carries, without
  // recursing once per node and without allocating, so very deep trees (long
  // chains of additions, nested calls, data lists of a million items) are
  // safe, also when memory has run out.
  ~CodeNode();
  // The release of a tree (see TreePart).
  bool ownsParts() const { return !children_.empty() || hir_; }
  TreePart nextOwnedPart();

  // --- structure -----------------------------------------------------------
  void addChild(NodePtr child) { children_.push_back(std::move(child)); }
  void setChild(int32_t index, NodePtr child);
  size_t childCount() const { return children_.size(); }
  const NodePtr& child(size_t index) const { return children_.at(index); }
  const std::vector<NodePtr>& children() const { return children_; }

  Instruction instruction() const { return instruction_; }
  void setInstruction(Instruction instruction) { instruction_ = instruction; }
  ValueKind kind() const { return static_cast<ValueKind>(value_.index()); }
  const NodeValue& value() const { return value_; }
  // The printed name of this node's kind (useOwnKind) or of `kind`.
  std::string kindName(bool useOwnKind, int32_t kind = 0) const;

  BaseParser* parser() const { return parser_; }
  const StmtPtr& stmt() const { return stmt_; }
  void setStmt(StmtPtr stmt) { stmt_ = std::move(stmt); }
  // Where this node's errors and reports are placed: the statement running
  // now, which for a define body or a value an earlier statement made is not
  // the one that made the node; outside a statement, the one that made it.
  const StmtPtr& placeStmt() const;
  const std::shared_ptr<HIRNode>& hirNode() const { return hir_; }
  void setHirNode(std::shared_ptr<HIRNode> hir) { hir_ = std::move(hir); }

  int32_t roleCode() const { return roleCode_; }
  void setRoleCode(int32_t code) { roleCode_ = code; }
  bool stackedRows() const { return stackedRows_; }
  void setStackedRows(bool on) { stackedRows_ = on; }
  bool singleRow() const { return singleRow_; }
  void setSingleRow(bool on) { singleRow_ = on; }
  bool matrixLiteral() const { return matrixLiteral_; }
  void setMatrixLiteral(bool on) { matrixLiteral_ = on; }
  bool copyOnUse() const { return copyOnUse_; }
  void setCopyOnUse(bool on) { copyOnUse_ = on; }
  // A reference parsed in an expression over variables. Once a solve has
  // given its variable a value, that value comes as a constant term, so the
  // expression keeps the kind it was parsed for.
  bool termReference() const { return termReference_; }
  void setTermReference(bool on) { termReference_ = on; }
  // A statement that runs all or nothing: one that fails leaves nothing of
  // itself in the model (evalStatement). Loops, branches, blocks and
  // commands are not: what their completed statements did stays.
  bool statementUnit() const { return statementUnit_; }
  void setStatementUnit(bool on) { statementUnit_ = on; }

  // A lookup an instruction remembers between evaluations of this node: a
  // position found while a stamp was current (i_local_deref: the binding of
  // its index name and LocalManager::stamp()).
  struct LookupCache {
    uint64_t stamp = 0;
    size_t position = 0;
  };
  LookupCache& lookupCache() { return lookupCache_; }

  // --- evaluation ----------------------------------------------------------
  // Evaluates this node; the node must be owned by a NodePtr. Callers that
  // hold the NodePtr use evalNode, which needs no reference count.
  NodePtr eval();
  // Evaluates child `index` and returns the node holding its value: the child,
  // one of its descendants or a node the symbol table holds.
  const NodePtr& evalChild(int32_t index) {
    // The index is compared as an unsigned number, so a negative one is out of range too.
    return evalNode(children_.at(static_cast<uint32_t>(index)));
  }

  // Typed child getters: evaluate child `index` and return the payload of the
  // node it yields; std::bad_variant_access when the kind differs.
  double& childNumber(int32_t index) { return childValue<kIndex<ValueKind::Number>>(index); }
  std::string& childString(int32_t index) { return childValue<kIndex<ValueKind::String>>(index); }
  std::string_view& childName(int32_t index) { return childValue<kIndex<ValueKind::Name>>(index); }
  TuplePtr& childTuple(int32_t index) { return childValue<kIndex<ValueKind::Tuple>>(index); }
  SetPtr& childSet(int32_t index) { return childValue<kIndex<ValueKind::Set>>(index); }
  IdxSetPtr& childIdxSet(int32_t index) { return childValue<kIndex<ValueKind::IdxSet>>(index); }
  TermPtr& childTerm(int32_t index) { return childValue<kIndex<ValueKind::Term>>(index); }
  EntryPtr& childEntry(int32_t index) { return childValue<kIndex<ValueKind::Entry>>(index); }
  bool childBool(int32_t index) { return childValue<kIndex<ValueKind::Bool>>(index); }
  int32_t childSize(int32_t index) { return childValue<kIndex<ValueKind::Size>>(index); }
  ListPtr& childList(int32_t index) { return childValue<kIndex<ValueKind::List>>(index); }
  int32_t childVarClass(int32_t index) { return childValue<kIndex<ValueKind::VarClass>>(index); }
  int32_t childConType(int32_t index) { return childValue<kIndex<ValueKind::ConType>>(index); }
  std::shared_ptr<RDef> childRDef(int32_t index) { return childValue<kIndex<ValueKind::RDef>>(index); }
  std::shared_ptr<RPar> childRPar(int32_t index) { return childValue<kIndex<ValueKind::RPar>>(index); }
  int32_t childBits(int32_t index) { return childValue<kIndex<ValueKind::Bits>>(index); }
  SymbolPtr& childSymbol(int32_t index) { return childValue<kIndex<ValueKind::Symbol>>(index); }
  DefinePtr& childDef(int32_t index) { return childValue<kIndex<ValueKind::Def>>(index); }
  Bound& childBound(int32_t index) { return childValue<kIndex<ValueKind::Bound>>(index); }
  // The high-level node of the evaluated child, without a kind check.
  std::shared_ptr<HIRNode> childHirNode(int32_t index);

  // Own-value getters; std::bad_variant_access when the kind differs.
  double& asNumber() { return get<kIndex<ValueKind::Number>>(); }
  std::string& asString() { return get<kIndex<ValueKind::String>>(); }
  std::string_view& asName() { return get<kIndex<ValueKind::Name>>(); }
  TuplePtr& asTuple() { return get<kIndex<ValueKind::Tuple>>(); }
  SetPtr& asSet() { return get<kIndex<ValueKind::Set>>(); }
  IdxSetPtr& asIdxSet() { return get<kIndex<ValueKind::IdxSet>>(); }
  TermPtr& asTerm() { return get<kIndex<ValueKind::Term>>(); }
  EntryPtr& asEntry() { return get<kIndex<ValueKind::Entry>>(); }
  bool asBool() { return get<kIndex<ValueKind::Bool>>(); }
  int32_t asSize() { return get<kIndex<ValueKind::Size>>(); }
  ListPtr& asList() { return get<kIndex<ValueKind::List>>(); }
  int32_t asVarClass() { return get<kIndex<ValueKind::VarClass>>(); }
  int32_t asConType() { return get<kIndex<ValueKind::ConType>>(); }
  int32_t asBits() { return get<kIndex<ValueKind::Bits>>(); }
  SymbolPtr& asSymbol() { return get<kIndex<ValueKind::Symbol>>(); }
  DefinePtr& asDef() { return get<kIndex<ValueKind::Def>>(); }
  Bound& asBound() { return get<kIndex<ValueKind::Bound>>(); }
  TermMatrixPtr& asNmTerm() { return get<kIndex<ValueKind::NmTerm>>(); }
  NumericMatrixPtr& asNdNumber() { return get<kIndex<ValueKind::NdNumber>>(); }
  NdBound& asNdBound() { return get<kIndex<ValueKind::NdBound>>(); }
  NDExprPtr& asNdExpr() { return get<kIndex<ValueKind::NdExpr>>(); }

  // Setters: replace the value, whatever its kind; objects are shared.
  void setNumber(double v) { set<kIndex<ValueKind::Number>>(v); }
  void setString(std::string v) { set<kIndex<ValueKind::String>>(std::move(v)); }
  void setName(std::string_view v) { set<kIndex<ValueKind::Name>>(v); }
  void setTuple(TuplePtr v) { set<kIndex<ValueKind::Tuple>>(std::move(v)); }
  void setSet(SetPtr v) { set<kIndex<ValueKind::Set>>(std::move(v)); }
  void setIdxSet(IdxSetPtr v) { set<kIndex<ValueKind::IdxSet>>(std::move(v)); }
  void setTerm(TermPtr v) { set<kIndex<ValueKind::Term>>(std::move(v)); }
  void setEntry(EntryPtr v) { set<kIndex<ValueKind::Entry>>(std::move(v)); }
  void setBool(bool v) { set<kIndex<ValueKind::Bool>>(v); }
  void setSize(int32_t v) { set<kIndex<ValueKind::Size>>(v); }
  void setList(ListPtr v) { set<kIndex<ValueKind::List>>(std::move(v)); }
  void setVarClass(int32_t v) { set<kIndex<ValueKind::VarClass>>(v); }
  void setConType(int32_t v) { set<kIndex<ValueKind::ConType>>(v); }
  void setRDef(std::shared_ptr<RDef> v) { set<kIndex<ValueKind::RDef>>(std::move(v)); }
  void setRPar(std::shared_ptr<RPar> v) { set<kIndex<ValueKind::RPar>>(std::move(v)); }
  void setBits(int32_t v) { set<kIndex<ValueKind::Bits>>(v); }
  void setSymbol(SymbolPtr v) { set<kIndex<ValueKind::Symbol>>(std::move(v)); }
  void setDef(DefinePtr v) { set<kIndex<ValueKind::Def>>(std::move(v)); }
  void setBound(const Bound& v) { set<kIndex<ValueKind::Bound>>(v); }
  void setNmTerm(TermMatrixPtr v) { set<kIndex<ValueKind::NmTerm>>(std::move(v)); }
  void setNdNumber(NumericMatrixPtr v) { set<kIndex<ValueKind::NdNumber>>(std::move(v)); }
  void setNdBound(const NdBound& v) { set<kIndex<ValueKind::NdBound>>(v); }
  void setNdExpr(NDExprPtr v) { set<kIndex<ValueKind::NdExpr>>(std::move(v)); }
  void setVoid() { set<kIndex<ValueKind::Void>>(KindTag<ValueKind::Void>{}); }
  void setBreak() { set<kIndex<ValueKind::Break>>(KindTag<ValueKind::Break>{}); }
  void setContinue() { set<kIndex<ValueKind::Continue>>(KindTag<ValueKind::Continue>{}); }
  void setUninitialized() { value_ = NodeValue{}; }

  // This node's value becomes a copy of other's: terms and term matrices are
  // deep-copied, tuples get a new tuple over the same elements, other objects
  // are shared; an uninitialized or void source leaves the value unchanged.
  void copyValueFrom(const NodePtr& other);

  // --- errors and diagnostics ---------------------------------------------
  // Raises a ParserException located at this node's place (placeStmt).
  [[noreturn]] void fail(ErrorKind kind, std::string message) const;
  template <typename... Args>
  [[noreturn]] void raise(ErrorKind kind, fmt::format_string<Args...> format,
                          Args&&... args) const {
    fail(kind, fmt::format(format, std::forward<Args>(args)...));
  }
  // Writes this node's position report to standard error.
  void printDiagnostic(const std::string& message) const;
  // Prints the subtree: one line per node with its instruction name and child
  // count; each child line starts with the child's owner count in brackets.
  void dump(int32_t depth) const;

 private:

  template <size_t I>
  using Alternative = std::variant_alternative_t<I, NodeValue>;

  template <size_t I>
  Alternative<I>& get() {
    return std::get<I>(value_);
  }
  template <size_t I, typename V>
  void set(V&& v) {
    // Assigning over a value of the same kind skips destroying and rebuilding it.
    if (value_.index() == I)
      *std::get_if<I>(&value_) = std::forward<V>(v);
    else
      value_.template emplace<I>(std::forward<V>(v));
  }
  template <size_t I>
  Alternative<I>& childValue(int32_t index) {
    // The result is a child or a node the symbol table holds; both outlive the call.
    return std::get<I>(evalChild(index)->value_);
  }

  Instruction instruction_ = nullptr;
  NodeValue value_;
  std::vector<NodePtr> children_;
  StmtPtr stmt_;
  std::shared_ptr<HIRNode> hir_;
  BaseParser* parser_ = nullptr;
  // A node being released is never evaluated again: its lookup cache gives
  // way to the link back to the node that holds it.
  friend class TreePart;
  union {
    LookupCache lookupCache_{};
    TreePart releaseUp_;
  };
  int32_t roleCode_ = 0;
  bool stackedRows_ = false;
  bool singleRow_ = false;
  bool matrixLiteral_ = false;
  bool copyOnUse_ = false;
  bool termReference_ = false;
  bool statementUnit_ = false;
};

// What every call of an instruction begins with: evaluation recurses along
// the tree, so a statement nested deeper than the stack can hold ends as an
// error, not as a crash; and the call is a work step.
inline void enterInstruction(const NodePtr& node) {
  if (stackNearlyExhausted()) [[unlikely]]
    node->raise(ErrorKind::RecursionError, "expression nested too deeply to evaluate");
  countWorkSteps();
}

// Evaluates `node` through its instruction and returns the node holding the
// result (see CodeNode::evalChild); a node without instruction is its own value.
inline const NodePtr& evalNode(const NodePtr& node) {
  const Instruction instruction = node->instruction();
  if (!instruction) return node;
  // A constant leaf needs no call.
  if (instruction == i_nop && node->kind() != ValueKind::Uninitialized) return node;
  enterInstruction(node);
  return instruction(node);
}

// Evaluates a statement as a unit of `journal`, its model's: when it
// fails, the model is put back as it was before it began.
const NodePtr& evalUnit(const NodePtr& statement, StatementJournal& journal);

// Evaluates a statement of a loop, branch or block, or a top-level one: one
// that is a statement unit runs all or nothing in `journal` (none: as any
// other node). Answers the node holding its value.
inline const NodePtr& evalStatement(const NodePtr& statement, StatementJournal* journal) {
  if (!statement->statementUnit() || !journal) return evalNode(statement);
  return evalUnit(statement, *journal);
}

// The i_idxset_new node for the product of two i_idxset_new nodes.
NodePtr combineIndexSets(const NodePtr& first, const NodePtr& second);

}  // namespace core
