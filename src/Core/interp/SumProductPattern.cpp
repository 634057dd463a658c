// The sum-product recogniser: three walkers over code trees (element lists of
// names, local-name references, index sets over name patterns) and the shape
// test of a parameter definition.
#include "interp/SumProductPattern.h"

#include <map>
#include <vector>

#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Immortal.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The instructions an element list of names may be built from.
const std::map<Instruction, const char*>& elemListNameInstructions() {
  // Built on the first call and shared by later ones. The walkers only ask whether an instruction
  // is a key.
  static const Immortal<std::map<Instruction, const char*>> instructions(
      std::map<Instruction, const char*>{
          {i_elem_list_add, "i_elem_list_add"},
          {i_local_deref, "i_local_deref"},
          {i_elem_list_new, "i_elem_list_new"},
          {i_nop, "i_nop"},
      });
  return *instructions;
}

// A null node answers false, so the shape tests below can ask about a child without a null check
// of their own.
bool is(const NodePtr& node, Instruction instruction) {
  return node && node->instruction() == instruction;
}

// This looks at the instruction only. That an i_nop item is a childless name is left to
// isNameConstant.
bool isNameItem(const NodePtr& node) { return is(node, i_local_deref) || is(node, i_nop); }

bool isElemList(const NodePtr& node) {
  return is(node, i_elem_list_new) || is(node, i_elem_list_add);
}

bool isNameConstant(const NodePtr& node) {
  return is(node, i_nop) && node->childCount() == 0 && node->kind() == ValueKind::Name;
}

// Calls `visit` on every node of the tree, each after its children, and stops
// at the first that answers false. An explicit stack keeps any depth of tree
// off the call stack.
template <typename Visit>
bool visitChildrenFirst(const NodePtr& root, Visit&& visit) {
  // A step points at the pointer held by its parent node, so the tree must not change during the
  // walk.
  struct Step {
    const NodePtr* node;
    size_t nextChild;
  };
  // The root must not be null, as its child count is read at once.
  std::vector<Step> path{{&root, 0}};
  while (!path.empty()) {
    Step& step = path.back();
    const NodePtr& node = *step.node;
    if (step.nextChild < node->childCount()) {
      // The child index moves on before the push, because push_back may move the steps and leave
      // `step` dangling. `node` and `child` refer into the tree and stay good.
      const NodePtr& child = node->child(step.nextChild++);
      // Null children are passed over without a visit, so a visitor that needs a child must test
      // for it.
      if (child) path.push_back({&child, 0});
      continue;
    }
    if (!visit(node)) return false;
    path.pop_back();
  }
  return true;
}

}  // namespace

// Names are taken at the i_nop nodes, children first, which gives source order: for add(new(a),
// deref(b)) the visits are a, new, b, deref, add, and `names` gains a, then b. On false, names met
// before the mismatch stay in `names`.
bool collectElemListNames(const NodePtr& node, std::vector<std::string>& names) {
  return visitChildrenFirst(node, [&names](const NodePtr& item) {
    if (!elemListNameInstructions().contains(item->instruction())) return false;
    if (is(item, i_nop)) {
      if (!isNameConstant(item)) return false;
      names.emplace_back(item->asName());
      return true;
    }
    // The child was visited before and has passed as a name constant, so its instruction is enough
    // here.
    if (is(item, i_local_deref)) return item->childCount() == 1 && is(item->child(0), i_nop);
    if (is(item, i_elem_list_new)) return item->childCount() == 1 && isNameItem(item->child(0));
    // Only i_elem_list_add is left: the list so far, then one more item.
    return item->childCount() == 2 && isElemList(item->child(0)) && isNameItem(item->child(1));
  });
}

// An empty tree has no references and counts as success. On false, the names found earlier stay in
// the set.
bool collectLocalDerefNames(const NodePtr& node, std::set<std::string>& localNames) {
  if (!node) return true;
  return visitChildrenFirst(node, [&localNames](const NodePtr& item) {
    if (!is(item, i_local_deref)) return true;
    if (item->childCount() != 1 || !isNameConstant(item->child(0))) return false;
    localNames.emplace(item->child(0)->asName());
    return true;
  });
}

bool matchIdxSetNames(const NodePtr& node, std::vector<std::string>& names,
                      std::set<std::string>& localNames) {
  if (!is(node, i_idxset_new) || node->childCount() != 3) return false;
  // The walk starts at the whole index set, so references in the set and the condition count as
  // well as those in the pattern.
  if (!collectLocalDerefNames(node, localNames)) return false;
  const NodePtr& pattern = node->child(0);
  if (!is(pattern, i_tuple_new) || pattern->childCount() != 1 || !isElemList(pattern->child(0)))
    return false;
  return collectElemListNames(pattern->child(0), names);
}

// For P{i, j} with summand F[i,k] * G[k,j], x holds {i, k} and y holds {k, j}, so x becomes the
// first factor. With G[k,j] * F[i,k] the factors are swapped. `plan` is written only on success.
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
  // At most two distinct local names per factor, one summation name, and one local name in the
  // index set.
  if (xNames.size() > 2 || yNames.size() > 2 || patternNames.size() > 1 || setNames.size() > 1)
    return false;
  // The index set may depend on the first parameter index, as in sum {k in K[i]}, but on no other
  // local name.
  if (setNames.size() == 1 && !setNames.contains(a)) return false;

  const bool xa = xNames.contains(a);
  const bool xb = xNames.contains(b);
  const bool ya = yNames.contains(a);
  const bool yb = yNames.contains(b);
  // No factor may hold both parameter indices, and no index may occur in both factors. It follows
  // that the two tests below can't both hold, so their order does not matter. It also turns down a
  // parameter that uses one name for both indices.
  if ((xa && xb) || (ya && yb) || (xa && ya) || (xb && yb)) return false;
  // One index is enough to place both factors: with F[i,k] * G[k] only xa holds, and G becomes the
  // second factor.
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
