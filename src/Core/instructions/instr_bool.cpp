// Boolean instructions: connectives, tolerant number and byte-wise string
// comparisons, set comparisons, membership and the existential quantifier.
#include <string_view>
#include <utility>
#include <vector>

#include "instance/ModelInstance.h"
#include "instructions/IndexIteration.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "values/Tuple.h"

namespace core {

// ---------------------------------------------------------------------------
// Connectives

const NodePtr& i_bool_not(const NodePtr& node) {
  node->setBool(!requireBool(node, 0, "operand of not"));
  return node;
}

namespace {

enum class Connective { And, Or, Xor };

bool connectiveOf(Instruction instruction, Connective& connective) {
  if (instruction == i_bool_and) {
    connective = Connective::And;
  } else if (instruction == i_bool_or) {
    connective = Connective::Or;
  } else if (instruction == i_bool_xor) {
    connective = Connective::Xor;
  } else {
    return false;
  }
  return true;
}

// One level: and and or evaluate their right operand only when the left one
// does not decide; xor always evaluates both.
bool combine(const NodePtr& node, Connective connective, bool left) {
  switch (connective) {
    case Connective::And:
      return left && requireBool(node, 1, "right operand of and");
    case Connective::Or:
      return left || requireBool(node, 1, "right operand of or");
    case Connective::Xor:
      return left != requireBool(node, 1, "right operand of xor");
  }
  return left;
}

std::string_view leftOperandText(Connective connective) {
  switch (connective) {
    case Connective::And:
      return "left operand of and";
    case Connective::Or:
      return "left operand of or";
    case Connective::Xor:
      return "left operand of xor";
  }
  return "left operand";
}

// A long condition a and b and c ... (or, xor on one level) is a left-deep
// chain; it is evaluated bottom-up in a loop, so the call depth does not grow
// with the number of terms. Every level keeps its own value.
const NodePtr& evalConnectiveChain(const NodePtr& node, Connective connective) {
  Connective leftConnective;
  const NodePtr& first = node->child(0);
  if (!first || !connectiveOf(first->instruction(), leftConnective)) {
    node->setBool(combine(node, connective, requireBool(node, 0, leftOperandText(connective))));
    return node;
  }
  std::vector<std::pair<const NodePtr*, Connective>> chain{{&node, connective}};
  for (const NodePtr* level = &node;;) {
    const NodePtr& left = (*level)->child(0);
    if (!left || !connectiveOf(left->instruction(), leftConnective)) break;
    chain.emplace_back(&left, leftConnective);
    level = &left;
  }
  const auto& [innermost, innermostConnective] = chain.back();
  bool value = requireBool(*innermost, 0, leftOperandText(innermostConnective));
  for (size_t i = chain.size(); i-- > 0;) {
    const NodePtr& level = *chain[i].first;
    value = combine(level, chain[i].second, value);
    level->setBool(value);
  }
  return node;
}

}  // namespace

const NodePtr& i_bool_and(const NodePtr& node) { return evalConnectiveChain(node, Connective::And); }
const NodePtr& i_bool_or(const NodePtr& node) { return evalConnectiveChain(node, Connective::Or); }
const NodePtr& i_bool_xor(const NodePtr& node) { return evalConnectiveChain(node, Connective::Xor); }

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
  const NodePtr& left = node->evalChild(0);
  const NodePtr& right = node->evalChild(1);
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

const NodePtr& storeComparison(const NodePtr& node, Relation relation, bool negate) {
  bool result = compareValues(node, relation);
  node->setBool(negate ? !result : result);
  return node;
}

}  // namespace

const NodePtr& i_bool_eq(const NodePtr& node) { return storeComparison(node, Relation::Equal, false); }
const NodePtr& i_bool_ne(const NodePtr& node) { return storeComparison(node, Relation::Equal, true); }
const NodePtr& i_bool_gt(const NodePtr& node) { return storeComparison(node, Relation::Greater, false); }
const NodePtr& i_bool_le(const NodePtr& node) { return storeComparison(node, Relation::Greater, true); }
const NodePtr& i_bool_ge(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, false);
}
const NodePtr& i_bool_lt(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, true);
}

// ---------------------------------------------------------------------------
// Membership

const NodePtr& i_bool_is_elem(const NodePtr& node) {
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

using SetRelation = bool (*)(WarningSink*, const SetPtr&, const SetPtr&);

const NodePtr& compareSets(const NodePtr& node, SetRelation relation, bool negate) {
  SetPtr a = requireSet(node, 0, "left operand of a set comparison");
  SetPtr b = requireSet(node, 1, "right operand of a set comparison");
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  bool result = false;
  locateErrors(node, [&] { result = relation(instance, a, b); });
  node->setBool(negate ? !result : result);
  return node;
}

}  // namespace

const NodePtr& i_bool_seq(const NodePtr& node) { return compareSets(node, setEquals, false); }
const NodePtr& i_bool_sneq(const NodePtr& node) { return compareSets(node, setEquals, true); }
const NodePtr& i_bool_subs(const NodePtr& node) { return compareSets(node, setIsProperSubset, false); }
const NodePtr& i_bool_sseq(const NodePtr& node) { return compareSets(node, setIsSubset, false); }

// ---------------------------------------------------------------------------
// Existential quantifier

const NodePtr& i_bool_exists(const NodePtr& node) {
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
