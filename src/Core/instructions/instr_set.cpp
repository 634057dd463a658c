// Set instructions: empty and pseudo sets, the binary set operations, cross
// products, integer ranges, projections, index sets of symbols and the tuple
// builders.
#include <fmt/format.h>

#include <cstdlib>

#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "sets/SetAlgebra.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/OutOfMemory.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

// Evaluates the operands held in a node's children and stores the resulting set or tuple on that
// same node. Ranges, binary operations and projections check their operands before they build
// anything. The binary operations share one path and differ only in the function they pass and the
// words used in messages; their operand checks also serve unions and intersections over an index
// set. A tuple comes either from components evaluated directly or from a list taken apart, and a
// tuple left from the previous run may be refilled in place.
const NodePtr& i_set_pseudo(const NodePtr& node) {
  node->setSet(std::make_shared<SetPseudo>());
  return node;
}

const NodePtr& i_set_empty(const NodePtr& node) {
  int32_t dim = evalChildOf(node, 0, ValueKind::Size, "dimension of an empty set")->asSize();
  node->setSet(std::make_shared<SetEmpty>(dim));
  return node;
}

// The product is constructed inside locateErrors, so an error thrown while combining the two sets
// is handled with this node at hand.
const NodePtr& i_set_cross(const NodePtr& node) {
  SetPtr left = requireSet(node, 0, "left operand of cross");
  SetPtr right = requireSet(node, 1, "right operand of cross");
  locateErrors(node, [&] { node->setSet(std::make_shared<SetProd>(left, right)); });
  return node;
}

// ---------------------------------------------------------------------------
// Ranges

namespace {

struct RangeArgs {
  int32_t from;
  int32_t upto;
  int32_t step;
};

// All three values are evaluated and checked before a caller looks at them, so a bad step raises
// an error even when both ends are equal.
RangeArgs rangeArgs(const NodePtr& node) {
  RangeArgs args{};
  args.from = checkInt32Arg(node, 0, "\"from\" value");
  args.upto = checkInt32Arg(node, 1, "\"upto\" value");
  args.step = checkInt32Arg(node, 2, "\"step\" value");
  return args;
}

// The step arrives in 64 bits because the magnitude of INT32_MIN is 2147483648, one more than
// int32_t can hold. That value is rejected here, before the narrowing cast.
const NodePtr& storeRange(const NodePtr& node, int32_t from, int32_t upto, int64_t step) {
  if (step > INT32_MAX)
    node->raise(ErrorKind::ValueError, "\"step\" value {} is too big or not an integer", step);
  node->setSet(std::make_shared<SetRange>(from, upto, static_cast<int32_t>(step)));
  return node;
}

}  // namespace

// from..upto by |step|, the step always pointing from `from` toward `upto`.
const NodePtr& i_set_range(const NodePtr& node) {
  RangeArgs args = rangeArgs(node);
  // Equal ends give the single member `from`, whatever the step, and this comes before the zero
  // check. So 3..3 by 0 is a valid range, while i_set_range2 raises an error for it.
  if (args.from == args.upto) return storeRange(node, args.from, args.upto, 1);
  if (args.step == 0) node->raise(ErrorKind::ValueError, "Zero step value in range");
  // Widening before taking the absolute value avoids overflow for INT32_MIN.
  int64_t magnitude = std::llabs(int64_t{args.step});
  // The sign of the given step is dropped. From 10 to 1 by 3 the step becomes -3, and from 1 to 10
  // by -3 it becomes 3.
  int64_t step = args.upto > args.from ? magnitude : -magnitude;
  if (step < INT32_MIN)
    node->raise(ErrorKind::ValueError, "\"step\" value {} is too big or not an integer", step);
  return storeRange(node, args.from, args.upto, step);
}

// from..upto by step as given; empty when the step points away from `upto`.
const NodePtr& i_set_range2(const NodePtr& node) {
  RangeArgs args = rangeArgs(node);
  if (args.step == 0) node->raise(ErrorKind::ValueError, "Zero step value in range");
  // Computed in 64 bits, since the distance between two int32_t values can exceed the 32-bit
  // range.
  int64_t distance = int64_t{args.upto} - args.from;
  // 1..5 by -1 has distance 4 and a negative step, so it is empty. A distance of 0 matches neither
  // case and goes on to storeRange with the step as given.
  if ((args.step >= 1 && distance < 0) || (args.step <= -1 && distance >= 1)) {
    node->setSet(std::make_shared<SetEmpty>(1));
    return node;
  }
  return storeRange(node, args.from, args.upto, args.step);
}

// ---------------------------------------------------------------------------
// Binary set operations

std::vector<uint32_t> memberKinds(const Set& set) { return set.memberKinds(); }

// Takes the kinds of the left side rather than a set, so that a union over many sets can pass the
// kinds it has gathered. The length of `a` serves as the left dimension, so the caller must pass
// kinds that come from a side with members.
void checkSetOperand(const NodePtr& node, std::span<const uint32_t> a, const Set& b,
                     std::string_view op) {
  // An empty right side fits anything, even with another dimension.
  if (b.count() == 0) return;
  if (a.size() != static_cast<size_t>(b.dim()))
    node->raise(ErrorKind::ValueError, "{} of sets should have same dimension", op);
  const std::vector<uint32_t> others = b.memberKinds();
  // The dimensions are equal by now, so one index is valid in both lists.
  for (size_t i = 0; i < a.size(); ++i)
    if (kindsConflict(a[i], others[i]))
      node->raise(ErrorKind::TypeError, "{} of sets should have same types", op);
}

// Adds the test for an empty left side, which checkSetOperand cannot make from kinds alone.
void checkSetOperands(const NodePtr& node, const Set& a, const Set& b, std::string_view op) {
  if (a.count() == 0 || b.count() == 0) return;
  checkSetOperand(node, memberKinds(a), b, op);
}

namespace {

using SetOperation = SetPtr (*)(WarningSink*, const SetPtr&, const SetPtr&);

// `op` names the operation in messages about its operands, `result` what it
// builds ("union", ...).
const NodePtr& combineSets(const NodePtr& node, SetOperation operation, std::string_view op,
                           std::string_view result) {
  SetPtr a = requireSet(node, 0, "left operand of a set operation");
  SetPtr b = requireSet(node, 1, "right operand of a set operation");
  checkSetOperands(node, *a, *b, op);
  // A node without a parser has no instance, and the operation then receives a null warning sink.
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  locateErrors(node, [&] {
    guardMemory(
        [&] {
          return fmt::format("building the {} of sets of {} and {} members", result, a->count(),
                             b->count());
        },
        [&] { node->setSet(operation(instance, a, b)); });
  });
  return node;
}

}  // namespace

const NodePtr& i_set_union(const NodePtr& node) {
  return combineSets(node, setUnion, "Union", "union");
}
const NodePtr& i_set_minus(const NodePtr& node) {
  return combineSets(node, setMinus, "Minus", "difference");
}
const NodePtr& i_set_inter(const NodePtr& node) {
  return combineSets(node, setIntersection, "Intersection", "intersection");
}
const NodePtr& i_set_sdiff(const NodePtr& node) {
  return combineSets(node, setSymmetricDifference, "Symmetric Difference", "symmetric difference");
}

// ---------------------------------------------------------------------------
// Projection and index sets of symbols

const NodePtr& i_set_proj(const NodePtr& node) {
  SetPtr set = requireSet(node, 0, "set of proj");
  TuplePtr numbers = requireTuple(node, 1, "components of proj");
  const int32_t dim = set->dim();
  for (const ElemPtr& component : numbers->elems()) {
    if (!component->isNumber())
      node->child(1)->raise(ErrorKind::TypeError,
                            "illegal value type in tuple: '{}', only numbers are possible",
                            elementKindName(static_cast<int32_t>(component->kind())));
    // Gives no value for a number such as 1.5, so the range test below works on an exact integer.
    std::optional<int64_t> index = exactInt64(component->asNumber());
    if (!index)
      node->raise(ErrorKind::IndexError, "index value {} in proj too big or not an integer",
                  argumentText(component->asNumber()));
    // Components are counted from 1. For a set of dimension 3, the indices 1 to 3 pass while 0 and
    // 4 raise an error. Repeated indices are not rejected here.
    if (*index < 1 || *index > dim)
      node->raise(ErrorKind::IndexError, "illegal index {}, set has only dimension {}", *index,
                  dim);
  }
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  locateErrors(node, [&] { node->setSet(setProject(instance, set, *numbers)); });
  return node;
}

const NodePtr& i_set_indexset(const NodePtr& node) {
  SymbolPtr symbol = evalChildOf(node, 0, ValueKind::Symbol, "argument of indexset")->asSymbol();
  // A null symbol and a symbol without an index set end in the same error, so setSet never
  // receives a null set here.
  if (!symbol || !symbol->indexSet())
    node->raise(ErrorKind::TypeError, "argument of indexset must be a symbol with an index set");
  node->setSet(symbol->indexSet());
  return node;
}

// ---------------------------------------------------------------------------
// Tuples

const NodePtr& i_tuple_combine(const NodePtr& node) {
  TuplePtr first = requireTuple(node, 0, "left part of a tuple");
  TuplePtr second = requireTuple(node, 1, "right part of a tuple");
  node->setTuple(concatTuples(first, second));
  return node;
}

const NodePtr& i_tuple_new(const NodePtr& node) {
  TupleComponents components;
  // Fills `components` only for the Components outcome to use; any other outcome is passed on, so
  // that tupleFromList knows whether the list still has to be evaluated.
  const TupleItems items = evalTupleItems(node, components);
  if (items != TupleItems::Components) return tupleFromList(node, items);
  fillTuple(node, components);
  return node;
}

const NodePtr& tupleFromList(const NodePtr& node, TupleItems items) {
  constexpr std::string_view kWhat = "components of a tuple";
  const NodePtr& listNode = node->child(0);
  // Only in this case is the list evaluated here. Otherwise the value already in the list node is
  // read as it stands.
  if (items == TupleItems::NotElemList) evalNode(listNode);
  if (listNode->kind() != ValueKind::List) raiseWrongKind(node, listNode, ValueKind::List, kWhat);
  const ListPtr& list = listNode->asList();
  if (!list) node->raise(ErrorKind::TypeError, "{} must be a list, not an empty value", kWhat);
  // Every item is checked before any is stored, so a bad item cannot leave a reused tuple half
  // overwritten. The std::get calls below rely on this check too.
  for (const ListItem& item : *list) {
    const auto* elem = std::get_if<ElemPtr>(&item);
    if (!elem || !*elem)
      node->raise(ErrorKind::TypeError, "tuple components must be single values, not lists");
  }
  // The tuple of the previous run is refilled when nothing but this node holds it.
  if (Tuple* tuple = reusableTuple(node, list->size())) {
    for (size_t i = 0; i < list->size(); ++i) {
      const Elem& elem = *std::get<ElemPtr>((*list)[i]);
      // Numbers are written into the existing tuple, while other kinds get a newly made element.
      if (elem.isNumber())
        tuple->setNumber(i, elem.asNumber());
      else
        tuple->set(static_cast<int32_t>(i), makeElem(elem));
    }
    // No setTuple is needed, because the refilled tuple is the one this node already holds.
    return node;
  }
  auto tuple = std::make_shared<Tuple>();
  tuple->reserve(list->size());
  for (const ListItem& item : *list) tuple->push_back(makeElem(*std::get<ElemPtr>(item)));
  node->setTuple(std::move(tuple));
  return node;
}

const NodePtr& i_tuple_empty(const NodePtr& node) {
  // The empty tuple of the previous run serves again when nothing else holds it.
  if (reusableTuple(node, 0)) return node;
  node->setTuple(std::make_shared<Tuple>());
  return node;
}

}  // namespace core
