// Pyomo generator: the names a script can refer to, and the statements it
// follows without text of their own. Components exist in the script only
// when their statement was translated; a name bound by an assignment
// statement has no component, so its value is written in its place.
#include <exception>
#include <initializer_list>

#include "frontend/HIRNode.h"
#include "interp/CodeNode.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoSupport.h"

namespace core {

namespace {

// The root nodes of a statement list, or none when `node` carries no list.
const CodeList* statementList(const NodePtr& node) {
  if (!isInstruction(node, i_control_block) || node->childCount() == 0) return nullptr;
  const NodePtr& carrier = node->child(0);
  if (!carrier) return nullptr;
  const std::shared_ptr<HIRNode>& hir = carrier->hirNode();
  if (!hir || hir->category() != HIRNode::kCodeList) return nullptr;
  return static_cast<const CodeList*>(hir.get());
}

// The assignments of a statement that is nothing but assignments (one, or a
// comma-separated list of them), in order; none for any other statement.
std::vector<NodePtr> topLevelAssignments(const NodePtr& code) {
  if (isInstruction(code, i_assign)) return {code};
  const CodeList* list = statementList(code);
  if (!list || list->empty()) return {};
  for (const NodePtr& item : *list) {
    if (!item || !isInstruction(item, i_assign)) return {};
  }
  return {list->begin(), list->end()};
}

// Every node of one of the `wanted` instructions anywhere inside a
// statement: in loop and branch bodies too, whose statement lists hang off
// their blocks. Walked without recursion.
std::vector<NodePtr> nestedNodes(const NodePtr& code, std::initializer_list<Instruction> wanted) {
  std::vector<NodePtr> found;
  std::vector<NodePtr> pending{code};
  while (!pending.empty()) {
    NodePtr node = std::move(pending.back());
    pending.pop_back();
    if (!node) continue;
    for (const Instruction instruction : wanted) {
      if (isInstruction(node, instruction)) found.push_back(node);
    }
    if (const CodeList* list = statementList(node))
      pending.insert(pending.end(), list->begin(), list->end());
    pending.insert(pending.end(), node->children().begin(), node->children().end());
  }
  return found;
}

// The name a statement node holds in its first child, if it holds one there.
std::string heldName(const NodePtr& statement) {
  if (statement->childCount() == 0 || statement->child(0)->kind() != ValueKind::Name) return {};
  return std::string(statement->child(0)->asName());
}

}  // namespace

void PyomoGen::appendStatement(const std::string& text) {
  if (statementScriptName_ == statementName_) {
    lines_.push_back(text);
  } else {
    lines_.push_back("# model." + statementScriptName_ + " is the model's " + statementName_ +
                     " (renamed for Python and Pyomo)\n" + text);
  }
  componentNames_[statementName_] = statementScriptName_;
  usedScriptNames_.insert(statementScriptName_);
  edit_.component = statementName_;
}

void PyomoGen::bindAssigned(const std::string& name, AssignedValue value) {
  const auto found = assignedValues_.find(name);
  std::optional<AssignedValue> previous;
  if (found != assignedValues_.end()) previous = found->second;
  edit_.previousValues.emplace_back(name, std::move(previous));
  assignedValues_[name] = std::move(value);
}

void PyomoGen::followAssignments(const NodePtr& code) {
  const std::vector<NodePtr> assignments = topLevelAssignments(code);
  if (!assignments.empty()) {
    for (const NodePtr& assign : assignments) recordAssignment(assign);
    return;
  }
  // A loop or branch may bind a name any number of times, or not at all.
  const bool loopOrBranch = isInstruction(code, i_forall) || isInstruction(code, i_control_while) ||
                            isInstruction(code, i_control_if);
  if (!loopOrBranch) return;
  for (const NodePtr& assign : nestedNodes(code, {i_assign}))
    bindAssigned(assign->child(0)->asString(), {{}, "bound inside a loop or branch"});
}

void PyomoGen::refuseModelStatementsWithoutText(const NodePtr& code) {
  if (isInstruction(code, i_sos)) {
    statementName_ = heldName(code);
    unsupportedNode(code);
  }
  const std::vector<NodePtr> inner =
      nestedNodes(code, {i_subto, i_object_min, i_object_max, i_sos});
  if (inner.empty()) return;
  statementName_ = heldName(inner.front());
  notTranslatable("model statement inside a loop or branch");
}

void PyomoGen::recordAssignment(const NodePtr& assign) {
  AssignedValue value;
  try {
    value.text = assignedValueText(assign->child(1), assign->roleCode());
  } catch (const std::exception& e) {
    value.missing = e.what();
  }
  localNames_.clear();
  // Later statements refer to the value this assignment binds, even where
  // it replaces an earlier one.
  bindAssigned(assign->child(0)->asString(), std::move(value));
}

std::string PyomoGen::componentText(std::string_view name) {
  const auto found = componentNames_.find(std::string(name));
  if (found == componentNames_.end())
    notTranslatable("name '" + std::string(name) + "' is not in the script");
  return "model." + found->second;
}

std::string PyomoGen::assignedText(std::string_view name) {
  const auto found = assignedValues_.find(std::string(name));
  if (found == assignedValues_.end())
    notTranslatable("name '" + std::string(name) + "' is not in the script");
  const AssignedValue& value = found->second;
  if (value.text.empty()) notTranslatable("value of '" + std::string(name) + "': " + value.missing);
  return value.text;
}

}  // namespace core
