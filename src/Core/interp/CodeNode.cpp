// Code nodes: creation, evaluation, value copies, errors and diagnostics.
#include "interp/CodeNode.h"

#include <cstdio>
#include <iostream>

#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "frontend/Stmt.h"
#include "instance/Verbosity.h"
#include "interp/TreeRelease.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/StatementJournal.h"
#include "values/Tuple.h"

namespace core {

// Builds the nodes of a statement tree, copies their values, places their errors and takes the
// tree apart. Nodes come from create, which records the parser's current statement; the leaf
// makers then store a payload, and carriers and holders get no instruction, so evaluation returns
// them as they are. Errors and reports go through placeStmt to find the statement they belong to.
// On destruction, releaseTree works through the parts that nextOwnedPart hands out, in place of
// nested destructor calls.
CodeNode::~CodeNode() {
  if (ownsParts()) releaseTree(TreePart(this));
}

// Children are offered before the high-level node, which is reached only when lastOwnedIn finds
// nothing more among them.
TreePart CodeNode::nextOwnedPart() {
  if (const TreePart part = TreePart::lastOwnedIn(children_)) return part;
  return TreePart::ownedIn(hir_);
}

NodePtr CodeNode::create(BaseParser* parser, Instruction instruction, int32_t childCount) {
  NodePtr node = makePooled<CodeNode>(PrivateTag{}, parser, instruction);
  // Without a parser the statement stays null, and an error raised outside a running statement
  // then carries no location.
  if (parser) node->stmt_ = parser->currentStmt();
  // This reserves room only; the node still has no children, so they must be added with addChild
  // before setChild can replace one.
  if (childCount > 0) node->children_.reserve(static_cast<size_t>(childCount));
  return node;
}

NodePtr CodeNode::createNumber(BaseParser* parser, double value) {
  NodePtr node = create(parser, i_nop, 0);
  node->setNumber(value);
  return node;
}

NodePtr CodeNode::createString(BaseParser* parser, std::string value) {
  NodePtr node = create(parser, i_nop, 0);
  node->setString(std::move(value));
  return node;
}

NodePtr CodeNode::createName(BaseParser* parser, std::string_view name) {
  NodePtr node = create(parser, i_nop, 0);
  node->setName(name);
  return node;
}

NodePtr CodeNode::createSize(BaseParser* parser, int32_t size) {
  NodePtr node = create(parser, i_nop, 0);
  node->setSize(size);
  return node;
}

NodePtr CodeNode::createVarClass(BaseParser* parser, int32_t varClass) {
  NodePtr node = create(parser, i_nop, 0);
  node->setVarClass(varClass);
  return node;
}

NodePtr CodeNode::createConType(BaseParser* parser, int32_t conType) {
  NodePtr node = create(parser, i_nop, 0);
  node->setConType(conType);
  return node;
}

NodePtr CodeNode::createBits(BaseParser* parser, int32_t bits) {
  NodePtr node = create(parser, i_nop, 0);
  node->setBits(bits);
  return node;
}

NodePtr CodeNode::createSymbol(BaseParser* parser, SymbolPtr symbol) {
  NodePtr node = create(parser, i_nop, 0);
  node->setSymbol(std::move(symbol));
  return node;
}

NodePtr CodeNode::createDef(BaseParser* parser, DefinePtr define) {
  NodePtr node = create(parser, i_nop, 0);
  node->setDef(std::move(define));
  return node;
}

NodePtr CodeNode::createBound(BaseParser* parser, int32_t kind) {
  NodePtr node = create(parser, i_nop, 0);
  // The value is adjusted after the kind so that the two agree: kind 1 ends as {1, kInfinity} and
  // kind 2 as {2, -kInfinity}.
  Bound bound{kind, 0};
  if (kind == Bound::PlusInfinity) bound.value = kInfinity;
  if (kind == Bound::MinusInfinity) bound.value = -kInfinity;
  node->setBound(bound);
  return node;
}

NodePtr CodeNode::createHirWrapper(BaseParser* parser, std::shared_ptr<HIRNode> hir) {
  NodePtr node = create(parser, nullptr, 0);
  node->hir_ = std::move(hir);
  return node;
}

NodePtr CodeNode::createHolder(const NodePtr& source) {
  // The source's children and instruction are not taken over, so evaluating the holder never
  // recomputes the value; it just returns the holder.
  NodePtr node = create(source->parser_, nullptr, 0);
  node->value_ = source->value_;
  node->stmt_ = source->stmt_;
  node->hir_ = source->hir_;
  node->copyOnUse_ = true;
  return node;
}

void CodeNode::setChild(int32_t index, NodePtr child) {
  // The slot must already exist: at() throws std::out_of_range for an index past the end, and also
  // for a negative one, which the cast turns into a huge number.
  children_.at(static_cast<size_t>(index)) = std::move(child);
}

std::string CodeNode::kindName(bool useOwnKind, int32_t kind) const {
  return std::string(valueKindName(useOwnKind ? static_cast<int64_t>(value_.index()) : kind));
}

NodePtr CodeNode::eval() {
  // evalNode may return a reference to this very local pointer. The return type is a NodePtr by
  // value, so the copy is made before the local goes away. The node must already be owned by a
  // shared pointer, or shared_from_this throws.
  NodePtr self = shared_from_this();
  return evalNode(self);
}

std::shared_ptr<HIRNode> CodeNode::childHirNode(int32_t index) {
  return evalChild(index)->hir_;
}

void CodeNode::copyValueFrom(const NodePtr& other) {
  switch (other->kind()) {
    case ValueKind::Uninitialized:
    case ValueKind::Void:
      return;
    case ValueKind::Tuple:
      // A null payload stays null but still sets the kind, so the copy reports the same kind as
      // its source. The same holds for terms and term matrices below.
      setTuple(other->asTuple() ? makeTuple(*other->asTuple()) : TuplePtr{});
      return;
    case ValueKind::Term:
      setTerm(other->asTerm() ? other->asTerm()->clone() : TermPtr{});
      return;
    case ValueKind::NmTerm:
      setNmTerm(other->asNmTerm() ? cloneTermMatrix(*other->asNmTerm()) : TermMatrixPtr{});
      return;
    default:
      value_ = other->value_;
  }
}

const StmtPtr& CodeNode::placeStmt() const {
  if (parser_ && parser_->runningSource()) return parser_->runningSource();
  return stmt_;
}

void CodeNode::fail(ErrorKind kind, std::string message) const {
  const StmtPtr& stmt = placeStmt();
  // With no statement to point to, the error is thrown without a location; i_object_getter shows
  // how such an error can be given one later.
  if (!stmt) throw Exception(kind, std::move(message));
  throw ParserException(kind, std::move(message), stmt->name(), stmt->text(), stmt->location(),
                        stmt->firstLine());
}

void CodeNode::printDiagnostic(const std::string& /*message*/) const {
  const StmtPtr& stmt = placeStmt();
  std::string file = stmt ? stmt->name() : std::string();
  std::string source = stmt ? stmt->text() : std::string();
  Location location = stmt ? stmt->location() : Location{};
  ParserException report(std::move(file), std::move(source), location,
                         stmt ? stmt->firstLine() : 1);
  std::cerr << report.what() << '\n' << std::flush;
  if (verbosityLevel() >= 3 && parser_) parser_->dumpLocals(std::cerr);
}

void CodeNode::dump(int32_t depth) const {
  // Iterative, so a statement tree of any depth can be dumped.
  struct Pending {
    const CodeNode* node;
    int32_t depth;
    long owners;  // owner count printed before the node's line; -1 for the root
  };
  std::vector<Pending> stack{{this, depth, -1}};
  std::string line;
  while (!stack.empty()) {
    Pending item = stack.back();
    stack.pop_back();
    const CodeNode& node = *item.node;
    line.clear();
    if (item.owners >= 0) line += fmt::format("[{}]", item.owners);
    for (int32_t i = 0; i < item.depth; ++i) line += "  ";
    line += fmt::format("{}({})\n", instructionDumpName(node.instruction_), node.children_.size());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    // The stack returns the last item pushed, so children are pushed in reverse. For children A
    // and B, B goes in first; A is then popped and printed with its whole subtree before B.
    for (auto it = node.children_.rbegin(); it != node.children_.rend(); ++it) {
      // A null child gets no line of its own, although it is included in the child count printed
      // for its parent.
      if (*it) stack.push_back({it->get(), item.depth + 1, it->use_count()});
    }
  }
}

const NodePtr& evalUnit(const NodePtr& statement, StatementJournal& journal) {
  // The lambda returns an address so that the reference from evalNode reaches the caller without
  // copying the NodePtr, which lives on in the tree or the symbol table.
  return *runAsUnit(journal, [&] { return &evalNode(statement); });
}

}  // namespace core
