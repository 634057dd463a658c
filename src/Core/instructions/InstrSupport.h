// Helpers shared by the expression instructions: tolerant number comparison,
// integer arguments, index-tuple checks and kind-checked child access that
// reports a wrong kind as a located TypeError.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "interp/CodeNode.h"
#include "interp/TupleItems.h"
#include "values/Tuple.h"

namespace core {

// a equals b when both are exactly 0, or neither is 0 and |a - b| < 1e-15.
inline bool numbersEqual(double a, double b) {
  if (a == 0 || b == 0) return a == 0 && b == 0;
  return std::fabs(a - b) < 1e-15;
}
inline bool numberGreater(double a, double b) { return !numbersEqual(a, b) && a > b; }
inline bool numberGreaterOrEqual(double a, double b) { return numbersEqual(a, b) || a > b; }

// The number of child `index` as an integer; ValueError "<what> <value> is too
// big or not an integer" when it is not a whole number in the 64-bit range.
int64_t checkIntegerArg(const NodePtr& node, int32_t index, std::string_view what);
// As checkIntegerArg, and the value must also fit in 32 bits (same ValueError).
int32_t checkInt32Arg(const NodePtr& node, int32_t index, std::string_view what);
// "inf", "-inf" at the largest finite double and its negative, else "{:g}".
std::string argumentText(double x);

// Raises IndexError at `node` when `tuple` cannot index `set`: wrong length, or a
// component whose element kind differs from the set's first member where
// the set holds one kind there (refusesKind; a key of a kind a set of
// numbers and texts does not hold is simply no member). Empty sets and the
// pseudo set accept anything.
void checkIndexTuple(const NodePtr& node, const Tuple& tuple, const Set& set);
// The same check with the set's first member looked up by the caller once
// (nullptr when the set is empty or the pseudo set), for loops over many keys.
void checkIndexTuple(const NodePtr& node, const Tuple& tuple, const Set& set, const Tuple* first);
// The member checkIndexTuple compares keys with: the set's first member, or
// nothing for an empty set and the pseudo set.
TuplePtr indexTupleReference(const Set& set);

// No check when either set is empty; else ValueError "<op> of sets should have
// same dimension" or TypeError "<op> of sets should have same types" (sets of
// one kind each, different, at a component: kindsConflict).
void checkSetOperands(const NodePtr& node, const Set& a, const Set& b, std::string_view op);
// The same check of `b` against an operand with members, of `a[i]` kinds at
// component i (kindBit).
void checkSetOperand(const NodePtr& node, std::span<const uint32_t> a, const Set& b,
                     std::string_view op);
// The kinds of `set`'s members at each component (Set::componentKinds).
std::vector<uint32_t> memberKinds(const Set& set);

// The tuple of `size` components the node's previous run made, when nothing
// but the node holds it (it may be refilled); else null.
inline Tuple* reusableTuple(const NodePtr& node, size_t size) {
  if (node->kind() != ValueKind::Tuple) return nullptr;
  const TuplePtr& held = node->asTuple();
  return held && held.use_count() == 1 && held->size() == size ? held.get() : nullptr;
}

// `result`, a value evaluated for `node`; TypeError "<what> must be a
// <kind>, not '<actual kind>'" when the kind differs.
[[noreturn]] void raiseWrongKind(const NodePtr& node, const NodePtr& result, ValueKind kind,
                                 std::string_view what);
inline const NodePtr& requireKind(const NodePtr& node, const NodePtr& result, ValueKind kind,
                                  std::string_view what) {
  if (result->kind() != kind) [[unlikely]]
    raiseWrongKind(node, result, kind, what);
  return result;
}
// Evaluates child `index` of `node` and returns the node holding its value,
// checked as requireKind does.
inline const NodePtr& evalChildOf(const NodePtr& node, int32_t index, ValueKind kind,
                                  std::string_view what) {
  return requireKind(node, node->evalChild(index), kind, what);
}

inline double requireNumber(const NodePtr& node, int32_t index, std::string_view what) {
  return evalChildOf(node, index, ValueKind::Number, what)->asNumber();
}
inline bool requireBool(const NodePtr& node, int32_t index, std::string_view what) {
  return evalChildOf(node, index, ValueKind::Bool, what)->asBool();
}
std::string requireString(const NodePtr& node, int32_t index, std::string_view what);
// The value held by the evaluated child (read it before evaluating that child again).
const SetPtr& requireSet(const NodePtr& node, int32_t index, std::string_view what);
const TuplePtr& requireTuple(const NodePtr& node, int32_t index, std::string_view what);
const ListPtr& requireList(const NodePtr& node, int32_t index, std::string_view what);
// The list of the evaluated `start`, which a list goes on from (a read, a
// table); TypeError "a list must start with a list, not '<kind>'" otherwise.
const ListPtr& listToGoOnFrom(const NodePtr& start);

// TypeError "Error: <function>() function cannot be applied to this type of
// <what>" of sum(), norm1() and norm2() of one value: `what` is "list" for a
// list that makes no matrix, "data" for any other value they do not take.
[[noreturn]] void refuseReducedOperand(const NodePtr& node, std::string_view function,
                                       std::string_view what);

// The printed name of an element kind: "(none)", "bool", "number", ...
std::string_view elementKindName(int32_t kind);

// Runs `body`; a plain core::Exception from a value helper leaves it carrying
// `node`'s statement location, so every error reaches the user located.
template <typename Body>
void locateErrors(const NodePtr& node, Body&& body);

[[noreturn]] void relocate(const NodePtr& node, const Exception& error);

}  // namespace core

#include "values/Exception.h"

namespace core {

template <typename Body>
void locateErrors(const NodePtr& node, Body&& body) {
  try {
    body();
  } catch (const ParserException&) {
    throw;
  } catch (const Exception& error) {
    relocate(node, error);
  }
}

}  // namespace core
