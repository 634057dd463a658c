// Pyomo generator: variable, objective and constraint statements, with the
// for-loops that constraint families become.
#include <algorithm>

#include "algebra/BoundKind.h"
#include "interp/Bound.h"
#include "interp/CodeNode.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

namespace core {

namespace {

// Child 4 of a range, the relation written second: ">=" means the range
// was written from its upper side down.
constexpr int32_t kWrittenDownward = 1;
// The shape of a shaped variable declaration follows its start value.
constexpr size_t kShapeChild = 7;

std::string domainText(int32_t varClass) {
  if (varClass == kBinary) return ",domain = pyo.Binary";
  if (varClass == kInteger) return ",domain = pyo.Integers";
  return {};
}

// The parts of a constraint body in source order: lists, blocks and "and"
// lists are looked through; every other node is one part.
std::vector<NodePtr> constraintParts(const NodePtr& body) {
  std::vector<NodePtr> parts;
  std::vector<NodePtr> pending{body};
  while (!pending.empty()) {
    NodePtr node = std::move(pending.back());
    pending.pop_back();
    if (isInstruction(node, i_constraint_list) ||
        isInstruction(node, i_constraint_list_and_start)) {
      // Pushed second first, so that the first comes out first.
      if (!isInstruction(node->child(1), i_nop)) pending.push_back(node->child(1));
      pending.push_back(node->child(0));
    } else if (isInstruction(node, i_constraint_list_inblock_start) ||
               isInstruction(node, i_constraint_block_and)) {
      pending.push_back(node->child(0));
    } else {
      parts.push_back(std::move(node));
    }
  }
  return parts;
}

}  // namespace

// --- variables -------------------------------------------------------------------------

std::string PyomoGen::genVar(const NodePtr& code) {
  localNames_.clear();
  if (!isInstruction(code, i_newsym_var)) return {};
  const std::string name = declaredName(code);
  if (code->childCount() > kShapeChild) notTranslatable("shaped variable");
  const PyomoIndexSet indexSet = genIndexSet(code->child(1));
  const int32_t varClass = code->child(2)->asVarClass();
  localNames_.clear();
  const std::string lower = genBound(code->child(3));
  const std::string upper = genBound(code->child(4));
  std::string bounds = "(" + lower + "," + upper + ")";
  std::string block;
  if (!localNames_.empty()) {
    // Pyomo calls the bounds function with every component of the index,
    // so it takes the declaration's index names, all of them, in order.
    requirePlainNames(indexSet);
    for (const std::string& local : localNames_) {
      if (std::find(indexSet.names.begin(), indexSet.names.end(), local) == indexSet.names.end())
        notTranslatable("bound uses '" + local + "', not an index of the variable");
    }
    if (std::find(indexSet.names.begin(), indexSet.names.end(), "lb") != indexSet.names.end())
      notTranslatable("index name 'lb' is taken in the bounds function");
    block = "def " + name + "_bounds_func (model " + joinPrefixed(",", indexSet.names) +
            " ):\n\tlb = " + lower + "\n\tub = " + upper + "\n\treturn (lb,ub)\n";
    bounds = name + "_bounds_func";
  }
  localNames_.clear();
  const std::string set = declarationSet(indexSet);
  const std::string text = block + "model." + name + " = pyo.Var(" +
                           (set.empty() ? std::string() : set + ", ") + "bounds = " + bounds + " " +
                           domainText(varClass) + ")\n";
  appendStatement(text);
  varNames_.push_back(name);
  return text;
}

std::string PyomoGen::genBound(const NodePtr& node) {
  if (isInstruction(node, i_bound_new)) return genExpr(node->child(0));
  if (node->kind() == ValueKind::Bound) {
    const Bound& bound = node->asBound();
    if (bound.kind == Bound::MinusInfinity) return "-infinity";
    if (bound.kind == Bound::PlusInfinity) return "infinity";
    return pyomoNumberText(bound.value);
  }
  unsupportedNode(node);
}

// --- objectives ------------------------------------------------------------------------------

std::string PyomoGen::genObjective(const NodePtr& code) {
  const bool minimize = isInstruction(code, i_object_min);
  if (!minimize && !isInstruction(code, i_object_max)) return {};
  const std::string name = declaredName(code);
  const std::string expression = genAdditive(code->child(1));
  const std::string text = "def " + name + "_rule(model):\n\treturn " + expression + "\nmodel." +
                           name + " = pyo.Objective(rule= " + name +
                           (minimize ? "_rule, sense=pyo.minimize" : "_rule, sense=pyo.maximize") +
                           ")\n";
  appendStatement(text);
  return text;
}

// --- constraints ------------------------------------------------------------------------------

std::string PyomoGen::genConstraints(const NodePtr& code) {
  localNames_.clear();
  if (!isInstruction(code, i_subto)) return {};
  std::string name = declaredName(code);
  // Each unnamed statement gets a component of its own, as it gets a name of
  // its own when it runs.
  if (statementName_ == "_") name = nextAnonymousName();
  const std::string text = "model." + name + " = pyo.ConstraintList()\n" +
                           genConstraintList(code->child(1), 0, RowPlace{name, {}});
  appendStatement(text);
  return text;
}

std::string PyomoGen::genConstraintList(const NodePtr& node, size_t depth, const RowPlace& place) {
  std::string text;
  for (const NodePtr& part : constraintParts(node)) {
    if (!text.empty()) text += "\n";
    text += genConstraint(part, depth, place);
  }
  return text;
}

std::string PyomoGen::genConstraint(const NodePtr& node, size_t depth, const RowPlace& place) {
  checkTranslationDepth();
  // Every row goes through the script's add_row, which leaves out a row
  // that holds without variables; the loop names tell the row in its message.
  const std::string add =
      indentation(depth) + std::string(kAddRow) + "(model." + place.component + ", ";
  const std::string index = joinPrefixed(", ", place.loopNames) + ")";
  if (isInstruction(node, i_constraint)) {
    const std::string relation = pyomoRelationText(node->child(1));
    return add + genAdditive(node->child(0)) + relation + genAdditive(node->child(2)) + index;
  }
  if (isInstruction(node, i_rangeconst)) {
    // Sides ordered as the range is built: lower, body, upper.
    const bool downward = node->child(4)->asConType() == kWrittenDownward;
    const NodePtr& lower = node->child(downward ? 2 : 0);
    const NodePtr& upper = node->child(downward ? 0 : 2);
    return add + "( " + genAdditive(lower) + "," + genAdditive(node->child(1)) + "," +
           genAdditive(upper) + " )" + index;
  }
  if (isInstruction(node, i_forall)) return genForLoop(node, depth, place);
  if (isInstruction(node, i_expr_if_else)) notTranslatable("conditional constraint");
  unsupportedNode(node);
}

std::string PyomoGen::genForLoop(const NodePtr& node, size_t depth, const RowPlace& place) {
  const PyomoIndexSet indexSet = genIndexSet(node->child(0));
  requirePlainNames(indexSet);
  std::string text =
      indentation(depth) + "for " + joinTexts(indexSet.names, ",") + " in " + indexSet.set + ":\n";
  size_t bodyDepth = depth + 1;
  if (!indexSet.condition.empty()) {
    text += indentation(bodyDepth) + "if " + indexSet.condition + ":\n";
    ++bodyDepth;
  }
  RowPlace inner = place;
  inner.loopNames.insert(inner.loopNames.end(), indexSet.names.begin(), indexSet.names.end());
  return text + genConstraintList(node->child(1), bodyDepth, inner);
}

}  // namespace core
