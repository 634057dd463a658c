// The sum-product recogniser: three walkers over code trees (element lists of
// names, local-name references, index sets over name patterns) and the shape
// test of a parameter definition.
#include "interp/SumProductPattern.h"

#include <map>

#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The instructions an element list of names may be built from.
const std::map<Instruction, const char*>& elemListNameInstructions() {
  static const std::map<Instruction, const char*> instructions = {
      {i_elem_list_add, "i_elem_list_add"},
      {i_local_deref, "i_local_deref"},
      {i_elem_list_new, "i_elem_list_new"},
      {i_nop, "i_nop"},
  };
  return instructions;
}

bool is(const NodePtr& node, Instruction instruction) {
  return node && node->instruction() == instruction;
}

bool isNameItem(const NodePtr& node) { return is(node, i_local_deref) || is(node, i_nop); }

bool isElemList(const NodePtr& node) {
  return is(node, i_elem_list_new) || is(node, i_elem_list_add);
}

bool isNameConstant(const NodePtr& node) {
  return is(node, i_nop) && node->childCount() == 0 && node->kind() == ValueKind::Name;
}

}  // namespace

bool collectElemListNames(const NodePtr& node, std::vector<std::string>& names) {
  for (const NodePtr& child : node->children()) {
    if (child && !collectElemListNames(child, names)) return false;
  }
  if (!elemListNameInstructions().contains(node->instruction())) return false;
  if (is(node, i_nop)) {
    if (!isNameConstant(node)) return false;
    names.emplace_back(node->asName());
    return true;
  }
  if (is(node, i_local_deref)) return node->childCount() == 1 && is(node->child(0), i_nop);
  if (is(node, i_elem_list_new)) return node->childCount() == 1 && isNameItem(node->child(0));
  return node->childCount() == 2 && isElemList(node->child(0)) && isNameItem(node->child(1));
}

bool collectLocalDerefNames(const NodePtr& node, std::set<std::string>& localNames) {
  if (!node) return true;
  for (const NodePtr& child : node->children()) {
    if (child && !collectLocalDerefNames(child, localNames)) return false;
  }
  if (!is(node, i_local_deref)) return true;
  if (node->childCount() != 1 || !isNameConstant(node->child(0))) return false;
  localNames.emplace(node->child(0)->asName());
  return true;
}

bool matchIdxSetNames(const NodePtr& node, std::vector<std::string>& names,
                      std::set<std::string>& localNames) {
  if (!is(node, i_idxset_new) || node->childCount() != 3) return false;
  if (!collectLocalDerefNames(node, localNames)) return false;
  const NodePtr& pattern = node->child(0);
  if (!is(pattern, i_tuple_new) || pattern->childCount() != 1 || !isElemList(pattern->child(0)))
    return false;
  return collectElemListNames(pattern->child(0), names);
}

bool matchParamSumProduct(const NodePtr& node, const Tuple& indexTuple, SumProductPlan& plan) {
  if (indexTuple.size() != 2 || !indexTuple[0]->isName() || !indexTuple[1]->isName()) return false;
  const std::string a(indexTuple[0]->asName());
  const std::string b(indexTuple[1]->asName());

  if (!is(node, i_newsym_para2) || node->childCount() != 4) return false;
  const NodePtr& sum = node->child(2);
  if (!is(sum, i_expr_sum) || sum->childCount() != 2) return false;
  const NodePtr& summand = sum->child(1);
  if (!is(summand, i_expr_mul) || summand->childCount() != 2) return false;
  const NodePtr& x = summand->child(0);
  const NodePtr& y = summand->child(1);

  std::vector<std::string> patternNames;
  std::set<std::string> setNames;
  if (!matchIdxSetNames(sum->child(0), patternNames, setNames)) return false;
  std::set<std::string> xNames;
  std::set<std::string> yNames;
  collectLocalDerefNames(x, xNames);
  collectLocalDerefNames(y, yNames);
  if (xNames.size() > 2 || yNames.size() > 2 || patternNames.size() > 1 || setNames.size() > 1)
    return false;
  if (setNames.size() == 1 && !setNames.contains(a)) return false;

  const bool xa = xNames.contains(a);
  const bool xb = xNames.contains(b);
  const bool ya = yNames.contains(a);
  const bool yb = yNames.contains(b);
  if ((xa && xb) || (ya && yb) || (xa && ya) || (xb && yb)) return false;
  if (xa || yb) {
    plan.firstFactor = x;
    plan.secondFactor = y;
    return true;
  }
  if (ya || xb) {
    plan.firstFactor = y;
    plan.secondFactor = x;
    return true;
  }
  // Neither factor refers to a parameter index: nothing tells the factors
  // apart, so the declaration is left to the plain evaluation.
  return false;
}

bool tryParamSumProduct(const NodePtr& node, const Tuple& indexTuple, SumProductPlan& plan) {
  return matchParamSumProduct(node, indexTuple, plan);
}

}  // namespace core
