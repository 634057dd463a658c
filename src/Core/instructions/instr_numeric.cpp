// Numeric functions: card, if-else, timer, ord, length, substr and the
// one-argument maths instructions.
#include <cmath>
#include <ctime>

#include "instructions/InstrSupport.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {

const NodePtr& i_expr_card(const NodePtr& node) {
  SetPtr set = requireSet(node, 0, "argument of card");
  node->setNumber(static_cast<double>(set->count()));
  return node;
}

const NodePtr& i_expr_if_else(const NodePtr& node) {
  bool condition = requireBool(node, 0, "condition of if");
  // Only the chosen branch is evaluated, so an error in the other one does not surface and its
  // cost is not paid.
  const NodePtr& chosen = node->evalChild(condition ? 1 : 2);
  node->copyValueFrom(chosen);
  return node;
}

const NodePtr& i_get_timer(const NodePtr& node) {
  // std::clock() counts processor time from an unspecified start, so the difference between two
  // readings is what carries meaning. A count of 1500000 is stored as 1.5.
  auto ticks = static_cast<unsigned long>(std::clock());
  node->setNumber(static_cast<double>(ticks) / 1000000.0);
  return node;
}

// Gives one component of one member of a set, with both positions counted from 1.
const NodePtr& i_expr_ord(const NodePtr& node) {
  SetPtr set = requireSet(node, 0, "set of ord");
  int64_t position = checkIntegerArg(node, 1, "tuple number");
  int64_t component = checkIntegerArg(node, 2, "component number");
  // Both ranges are checked before the accesses below. An empty set has no valid position, so it
  // is refused here for any number.
  if (position < 1 || position > set->count())
    node->raise(ErrorKind::IndexError, "tuple number {} is not a valid value between 1 and {}",
                position, set->count());
  if (component < 1 || component > set->dim())
    node->raise(ErrorKind::IndexError, "component number {} is not a valid value between 1 and {}",
                component, set->dim());
  // Position 3 reads memberAt(2), as the set and the tuple count from 0.
  TuplePtr member = set->memberAt(position - 1);
  const Elem& elem = *(*member)[static_cast<size_t>(component - 1)];
  switch (elem.kind()) {
    case ElemKind::Number:
      node->setNumber(elem.asNumber());
      break;
    case ElemKind::String:
      node->setString(elem.asString());
      break;
    default:
      node->child(0)->raise(ErrorKind::TypeError, "unsupported operand type(s) for ord: '{}'",
                            elementKindName(static_cast<int32_t>(elem.kind())));
  }
  return node;
}

// The length is the number of bytes: a letter that UTF-8 stores in two bytes counts as 2.
const NodePtr& i_expr_length(const NodePtr& node) {
  node->setNumber(static_cast<double>(requireString(node, 0, "argument of len").size()));
  return node;
}

// substr(s, begin, length): a negative begin counts from the end (clamped to
// the start); a begin at or past the end gives the empty string.
const NodePtr& i_expr_substr(const NodePtr& node) {
  std::string text = requireString(node, 0, "string of substr");
  int64_t begin = checkIntegerArg(node, 1, "begin value");
  int64_t length = checkIntegerArg(node, 2, "length value");
  if (length < 0)
    node->raise(ErrorKind::RuntimeError, "length value {} in substr is negative", length);
  // The size is made signed so that adding a negative begin can fall below 0 and be clamped. With
  // 5 bytes, begin -2 becomes 3, and begin -9 gives -4 and becomes 0.
  const auto size = static_cast<int64_t>(text.size());
  if (begin < 0) begin = std::max<int64_t>(begin + size, 0);
  // This also catches an empty text, where a negative begin has been clamped to 0 and the size is
  // 0.
  if (begin >= size) {
    node->setString(std::string());
    return node;
  }
  // Comparing with what is left avoids the sum begin + length, which could overflow for a huge
  // length. With size 5, begin 3 and length 10 the count is 2.
  int64_t count = std::min(size - begin, length);
  node->setString(text.substr(static_cast<size_t>(begin), static_cast<size_t>(count)));
  return node;
}

// ---------------------------------------------------------------------------
// Maths instructions

namespace {

// The shared body of the maths instructions: it reads child 0 as a number, applies fn and stores
// the result.
template <typename Fn>
const NodePtr& applyUnary(const NodePtr& node, Fn&& fn) {
  node->setNumber(fn(requireNumber(node, 0, "argument")));
  return node;
}

}  // namespace

// The expression must name its argument x, the parameter of the lambda it is pasted into.
#define QARN_UNARY_MATHS(name, expression)                        \
  const NodePtr& name(const NodePtr& node) {                      \
    return applyUnary(node, [](double x) { return expression; }); \
  }

QARN_UNARY_MATHS(i_expr_abs, std::fabs(x))
QARN_UNARY_MATHS(i_expr_sgn, x < 0 ? -1.0 : 1.0)
QARN_UNARY_MATHS(i_expr_floor, std::floor(x))
QARN_UNARY_MATHS(i_expr_ceil, std::ceil(x))
QARN_UNARY_MATHS(i_expr_round, std::round(x))
QARN_UNARY_MATHS(i_expr_log, std::log(x))
QARN_UNARY_MATHS(i_expr_ln, std::log(x))
QARN_UNARY_MATHS(i_expr_sqrt, std::sqrt(x))
QARN_UNARY_MATHS(i_expr_exp, std::exp(x))
QARN_UNARY_MATHS(i_expr_sin, std::sin(x))
QARN_UNARY_MATHS(i_expr_cos, std::cos(x))
QARN_UNARY_MATHS(i_expr_tan, std::tan(x))
QARN_UNARY_MATHS(i_expr_asin, std::asin(x))
QARN_UNARY_MATHS(i_expr_acos, std::acos(x))
QARN_UNARY_MATHS(i_expr_atan, std::atan(x))
QARN_UNARY_MATHS(i_expr_sinh, std::sinh(x))
QARN_UNARY_MATHS(i_expr_cosh, std::cosh(x))
QARN_UNARY_MATHS(i_expr_tanh, std::tanh(x))
QARN_UNARY_MATHS(i_expr_asinh, std::asinh(x))
QARN_UNARY_MATHS(i_expr_acosh, std::acosh(x))
QARN_UNARY_MATHS(i_expr_atanh, std::atanh(x))
#undef QARN_UNARY_MATHS

const NodePtr& i_expr_atan2(const NodePtr& node) {
  // y comes first, as in std::atan2, which uses both signs to find the quadrant: y = 1 and x = -1
  // give about 2.356, where the arctangent of y / x would give about -0.785.
  double y = requireNumber(node, 0, "first argument of atan2");
  double x = requireNumber(node, 1, "second argument of atan2");
  node->setNumber(std::atan2(y, x));
  return node;
}

}  // namespace core
