// Pyomo generator: the names a script can refer to, and the statements it
// follows without text of their own. Components exist in the script only
// when their statement was translated; a name bound by an assignment
// statement has no component, so its value is written in its place.
#include <algorithm>
#include <array>
#include <exception>

#include "frontend/HIRNode.h"
#include "frontend/VarProperties.h"
#include "interp/CodeNode.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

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

// Calls `visit` with every node inside a statement: in loop and branch
// bodies too, whose statement lists hang off their blocks. Walked without
// recursion.
template <typename Visit>
void forEachNode(const NodePtr& code, Visit visit) {
  std::vector<NodePtr> pending{code};
  while (!pending.empty()) {
    NodePtr node = std::move(pending.back());
    pending.pop_back();
    if (!node) continue;
    visit(node);
    if (const CodeList* list = statementList(node))
      pending.insert(pending.end(), list->begin(), list->end());
    pending.insert(pending.end(), node->children().begin(), node->children().end());
  }
}

// Every node anywhere inside a statement that `wanted` picks.
template <typename Wanted>
std::vector<NodePtr> nestedNodes(const NodePtr& code, Wanted wanted) {
  std::vector<NodePtr> found;
  forEachNode(code, [&](const NodePtr& node) {
    if (wanted(node)) found.push_back(node);
  });
  return found;
}

// Statements that declare a component of the model.
constexpr std::array<Instruction, 12> kDeclarations = {
    i_newsym_set1,       i_newsym_set2,        i_newsym_set_partition, i_newsym_para1,
    i_newsym_para2,      i_newsym_parm_bylist, i_newsym_parm_df,       i_newsym_parm_group,
    i_newsym_parm_table, i_newsym_var,         i_newsym_mulval_var,    i_newsym_ndvar};

bool isDeclaration(const NodePtr& code) {
  return std::any_of(kDeclarations.begin(), kDeclarations.end(),
                     [&](Instruction instruction) { return isInstruction(code, instruction); });
}

// Declarations and the other statements that add to the model.
bool isModelStatement(const NodePtr& code) {
  return isDeclaration(code) || isInstruction(code, i_subto) || isInstruction(code, i_object_min) ||
         isInstruction(code, i_object_max) || isInstruction(code, i_sos);
}

void addName(const NodePtr& node, std::vector<std::string>& names) {
  if (node && node->kind() == ValueKind::Name && !node->asName().empty())
    names.emplace_back(node->asName());
}

// The names of an element list of names, in source order.
void addListedNames(const NodePtr& list, std::vector<std::string>& names) {
  std::vector<NodePtr> elements;
  if (!listElements(list, elements)) return;
  for (const NodePtr& element : elements) addName(element, names);
}

// The names a model statement declares, as its source writes them, joined by ", ".
std::string declaredNames(const NodePtr& code) {
  std::vector<std::string> names;
  if (isInstruction(code, i_newsym_ndvar)) {
    const auto* list = dynamic_cast<const VarIdentifierList*>(code->child(0)->hirNode().get());
    if (list && !list->empty()) {
      // The first name comes last in the list.
      addName(list->back()->name, names);
      for (size_t i = 0; i + 1 < list->size(); ++i) addName((*list)[i]->name, names);
    }
  } else {
    for (size_t i = 0; i < std::min<size_t>(code->childCount(), 2); ++i) {
      addName(code->child(static_cast<int32_t>(i)), names);
      addListedNames(code->child(static_cast<int32_t>(i)), names);
    }
  }
  return joinTexts(names, ", ");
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
  const auto isAssignment = [](const NodePtr& node) { return isInstruction(node, i_assign); };
  for (const NodePtr& assign : nestedNodes(code, isAssignment))
    bindAssigned(assign->child(0)->asString(), {{}, "bound inside a loop or branch"});
}

void PyomoGen::refuseModelStatementsWithoutText(const NodePtr& code) {
  if (isModelStatement(code)) {
    statementName_ = declaredNames(code);
    unsupportedNode(code);
  }
  const std::vector<NodePtr> inner = nestedNodes(code, isModelStatement);
  if (inner.empty()) return;
  statementName_ = declaredNames(inner.front());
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

std::string PyomoGen::localScriptName(std::string_view name) {
  if (!isTakenLocally(name)) return std::string(name);
  const auto found = localRenames_.find(std::string(name));
  if (found != localRenames_.end()) return found->second;
  // The new name must differ from every name the statement writes and from
  // the names its other locals were given.
  const std::unordered_set<std::string>& written = namesInStatement();
  std::string renamed = freeName(name, [&](std::string_view candidate) {
    const std::string text(candidate);
    return isTakenLocally(text) || written.count(text) > 0 ||
           std::any_of(localRenames_.begin(), localRenames_.end(),
                       [&](const auto& rename) { return rename.second == text; });
  });
  localRenames_.emplace(name, renamed);
  return renamed;
}

const std::unordered_set<std::string>& PyomoGen::namesInStatement() {
  if (!statementNames_) {
    std::unordered_set<std::string> names;
    forEachNode(statementRoot_, [&](const NodePtr& node) {
      if (node->kind() == ValueKind::Name) names.emplace(node->asName());
    });
    statementNames_ = std::move(names);
  }
  return *statementNames_;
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
