// Boolean instructions: connectives, tolerant number and byte-wise string
// comparisons, set comparisons, membership and the existential quantifier.
#include <string_view>

#include "instance/ModelInstance.h"
#include "instructions/IndexIteration.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "values/Tuple.h"

namespace core {

// ---------------------------------------------------------------------------
// Connectives

NodePtr i_bool_not(const NodePtr& node) {
  node->setBool(!requireBool(node, 0, "operand of not"));
  return node;
}

NodePtr i_bool_and(const NodePtr& node) {
  bool result =
      requireBool(node, 0, "left operand of and") && requireBool(node, 1, "right operand of and");
  node->setBool(result);
  return node;
}

NodePtr i_bool_or(const NodePtr& node) {
  bool result =
      requireBool(node, 0, "left operand of or") || requireBool(node, 1, "right operand of or");
  node->setBool(result);
  return node;
}

NodePtr i_bool_xor(const NodePtr& node) {
  bool left = requireBool(node, 0, "left operand of xor");
  bool right = requireBool(node, 1, "right operand of xor");
  node->setBool(left != right);
  return node;
}

// ---------------------------------------------------------------------------
// Number and string comparisons

namespace {

enum class Relation { Equal, Greater, GreaterOrEqual };

// Three-way byte-wise compare: the shorter string is smaller on a common prefix.
int compareBytes(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

[[noreturn]] void raiseMismatch(const NodePtr& node, Relation relation, const NodePtr& left,
                                const NodePtr& right) {
  switch (relation) {
    case Relation::Equal:
      node->raise(ErrorKind::TypeError, "comparison of different types");
    case Relation::GreaterOrEqual:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for ==: '{}' and '{}'",
                  right->kindName(true), left->kindName(true));
    case Relation::Greater:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for >: '{}' and '{}'",
                  right->kindName(true), left->kindName(true));
  }
  node->raise(ErrorKind::TypeError, "comparison of different types");
}

[[noreturn]] void raiseNotComparable(const NodePtr& node, Relation relation,
                                     const NodePtr& operand) {
  switch (relation) {
    case Relation::Equal:
      node->raise(ErrorKind::TypeError, "data types that do not support comparison operations");
    case Relation::GreaterOrEqual:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for ==: '{}'",
                  operand->kindName(true));
    case Relation::Greater:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for >: '{}'",
                  operand->kindName(true));
  }
  node->raise(ErrorKind::TypeError, "data types that do not support comparison operations");
}

bool compareValues(const NodePtr& node, Relation relation) {
  NodePtr left = node->evalChild(0);
  NodePtr right = node->evalChild(1);
  if (left->kind() != right->kind()) raiseMismatch(node, relation, left, right);
  switch (left->kind()) {
    case ValueKind::Number: {
      double a = left->asNumber();
      double b = right->asNumber();
      if (relation == Relation::Equal) return numbersEqual(a, b);
      if (relation == Relation::Greater) return numberGreater(a, b);
      return numberGreaterOrEqual(a, b);
    }
    case ValueKind::String: {
      int c = compareBytes(left->asString(), right->asString());
      if (relation == Relation::Equal) return c == 0;
      if (relation == Relation::Greater) return c > 0;
      return c >= 0;
    }
    case ValueKind::Name:
      left->raise(ErrorKind::NameError, "unknown symbol '{}'", left->asName());
    default:
      raiseNotComparable(node, relation, left);
  }
}

NodePtr storeComparison(const NodePtr& node, Relation relation, bool negate) {
  bool result = compareValues(node, relation);
  node->setBool(negate ? !result : result);
  return node;
}

}  // namespace

NodePtr i_bool_eq(const NodePtr& node) { return storeComparison(node, Relation::Equal, false); }
NodePtr i_bool_ne(const NodePtr& node) { return storeComparison(node, Relation::Equal, true); }
NodePtr i_bool_gt(const NodePtr& node) { return storeComparison(node, Relation::Greater, false); }
NodePtr i_bool_le(const NodePtr& node) { return storeComparison(node, Relation::Greater, true); }
NodePtr i_bool_ge(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, false);
}
NodePtr i_bool_lt(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, true);
}

// ---------------------------------------------------------------------------
// Membership

NodePtr i_bool_is_elem(const NodePtr& node) {
  TuplePtr tuple = requireTuple(node, 0, "left operand of in");
  SetPtr set = requireSet(node, 1, "right operand of in");
  checkIndexTuple(node, *tuple, *set);
  bool member = false;
  locateErrors(node, [&] {
    member = tuple->size() == static_cast<size_t>(set->dim()) && set->indexOf(*tuple, 0) >= 0;
  });
  node->setBool(member);
  return node;
}

// ---------------------------------------------------------------------------
// Set comparisons

namespace {

using SetRelation = bool (*)(ModelInstance*, const SetPtr&, const SetPtr&);

NodePtr compareSets(const NodePtr& node, SetRelation relation, bool negate) {
  SetPtr a = requireSet(node, 0, "left operand of a set comparison");
  SetPtr b = requireSet(node, 1, "right operand of a set comparison");
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  bool result = false;
  locateErrors(node, [&] { result = relation(instance, a, b); });
  node->setBool(negate ? !result : result);
  return node;
}

}  // namespace

NodePtr i_bool_seq(const NodePtr& node) { return compareSets(node, setEquals, false); }
NodePtr i_bool_sneq(const NodePtr& node) { return compareSets(node, setEquals, true); }
NodePtr i_bool_subs(const NodePtr& node) { return compareSets(node, setIsProperSubset, false); }
NodePtr i_bool_sseq(const NodePtr& node) { return compareSets(node, setIsSubset, false); }

// ---------------------------------------------------------------------------
// Existential quantifier

NodePtr i_bool_exists(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of exists");
  checkFixedIndexTuple(node->child(0), idx->pattern);
  bool found = false;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    found = true;
    return false;
  });
  node->setBool(found);
  return node;
}

}  // namespace core
