// Statement-level control flow: if, blocks, while, forall, break, continue and
// assignment. Break and continue travel upward as node values until a loop
// absorbs them.
#include "interp/ControlInstructions.h"

#include <iostream>
#include <string>

#include "frontend/BaseParser.h"
#include "frontend/HIRNode.h"
#include "instance/ModelInstance.h"
#include "instructions/Arithmetic.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

bool isControl(ValueKind kind) {
  return kind == ValueKind::Break || kind == ValueKind::Continue || kind == ValueKind::Return;
}

// Break and return end a loop; continue and every other value let it go on.
bool endsLoop(ValueKind kind) { return kind == ValueKind::Break || kind == ValueKind::Return; }

// The name kind under which an assigned name is a variable expression: such a
// name is the constraint-name base while its value is computed.
constexpr int32_t kVariableNameKind = 3;

// The journal the statements of a body run in: their parse context's.
StatementJournal* journalOf(const NodePtr& node) {
  return node->parser() ? node->parser()->journal() : nullptr;
}

const NodePtr& evalBody(const NodePtr& node, int32_t index) {
  return evalStatement(node->child(index), journalOf(node));
}

}  // namespace

void checkFixedIndexTuple(const NodePtr& node, const TuplePtr& pattern) {
  if (!pattern || pattern->empty()) return;
  for (const ElemPtr& component : pattern->elems()) {
    if (component && component->isName()) return;
  }
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  if (!instance || !instance->shouldReport(203)) return;
  std::cerr << "Warning: indexing tuple is fixed\n" << std::flush;
  node->printDiagnostic("");
}

const NodePtr& i_control_if(const NodePtr& node) {
  bool condition = node->childBool(0);
  const NodePtr& branch = evalBody(node, condition ? 1 : 2);
  if (isControl(branch->kind()))
    node->copyValueFrom(branch);
  else
    node->setVoid();
  return node;
}

const NodePtr& i_control_break(const NodePtr& node) {
  node->setBreak();
  return node;
}

const NodePtr& i_control_continue(const NodePtr& node) {
  node->setContinue();
  return node;
}

const NodePtr& i_control_block(const NodePtr& node) {
  const std::shared_ptr<HIRNode>& hir = node->child(0)->hirNode();
  // Statement lists are the only high-level nodes of the code-list category.
  if (hir && hir->category() == HIRNode::kCodeList) {
    for (const NodePtr& statement : static_cast<const CodeList&>(*hir)) {
      if (!statement) continue;
      const NodePtr& result = evalStatement(statement, journalOf(node));
      if (isControl(result->kind())) {
        node->copyValueFrom(result);
        return node;
      }
    }
  }
  node->setVoid();
  return node;
}

const NodePtr& i_control_while(const NodePtr& node) {
  while (node->childBool(0)) {
    if (endsLoop(evalBody(node, 1)->kind())) break;
  }
  node->setVoid();
  return node;
}

const NodePtr& i_forall(const NodePtr& node) {
  IdxSetPtr indexSet = node->childIdxSet(0);
  const TuplePtr& pattern = indexSet->pattern;
  const NodePtr& condition = indexSet->condition;
  checkFixedIndexTuple(node->child(0), pattern);

  const Set& set = *indexSet->set;
  SetIteratorPtr it = set.begin(pattern);
  SetIteratorPtr stop = set.end(pattern);
  LoopFrame frame(node->parser(), *pattern);
  for (; !(*it == *stop); it->next()) {
    const TuplePtr& member = it->peek();
    if (!member) break;
    frame.bind(*member);
    if (condition && !evalNode(condition)->asBool()) continue;
    if (endsLoop(evalBody(node, 1)->kind())) break;
  }
  node->setVoid();
  return node;
}

const NodePtr& i_assign(const NodePtr& node) {
  std::string name = node->childString(0);
  ConnameScope names(node->parser(), name, node->roleCode() == kVariableNameKind);
  BaseParser& parser = *node->parser();
  const NodePtr& value = node->child(1);
  // Found once: a name bound now stays bound while the value is worked out.
  const SymbolTable::Slot slot = parser.slotOf(name);
  const NodePtr* bound = value->instruction() == i_expr_add ? slot.node() : nullptr;
  const NodePtr* result = bound && *bound ? evalSumOnto(value, *bound) : &evalNode(value);
  if (result) parser.SymbolTable::assign(slot, name, CodeNode::createHolder(*result));
  node->setVoid();
  return node;
}

}  // namespace core
