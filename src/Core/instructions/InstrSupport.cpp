// Shared helpers of the expression instructions.
#include "instructions/InstrSupport.h"

#include <fmt/format.h>

#include <array>

#include "sets/Set.h"
#include "values/Elem.h"
#include "values/KeyName.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

// Evaluates operands of an instruction node, checks their kind or range and reports a mismatch as
// an error located at a node. The integer checks are stacked: checkInt32Arg narrows what
// checkIntegerArg accepts, which itself starts from requireNumber. Keys are compared with a sample
// member that indexTupleReference fetches from the set. The getters for sets, tuples and lists add
// a null check to the kind check, since a node of the right kind may still hold no object.
std::string argumentText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  return fmt::format("{:g}", x);
}

int64_t checkIntegerArg(const NodePtr& node, int32_t index, std::string_view what) {
  double x = requireNumber(node, index, what);
  // The conversion is exact, so nothing is rounded: 3.0 gives 3, while 2.5 gives no value and
  // raises with the text "2.5".
  std::optional<int64_t> whole = exactInt64(x);
  if (!whole)
    node->raise(ErrorKind::ValueError, "{} {} is too big or not an integer", what, argumentText(x));
  return *whole;
}

int32_t checkInt32Arg(const NodePtr& node, int32_t index, std::string_view what) {
  int64_t value = checkIntegerArg(node, index, what);
  // A value such as 2147483648 passes the 64-bit check and is refused here. Being an integer by
  // now, it is printed in full, where argumentText would shorten it to 2.14748e+09.
  if (value < INT32_MIN || value > INT32_MAX)
    node->raise(ErrorKind::ValueError, "{} {} is too big or not an integer", what, value);
  return static_cast<int32_t>(value);
}

TuplePtr indexTupleReference(const Set& set) {
  if (set.count() == 0 || set.kind() == SetKind::Pseudo) return {};
  return set.memberAt(0);
}

void checkIndexTuple(const NodePtr& node, const Tuple& tuple, const Set& set) {
  TuplePtr first = indexTupleReference(set);
  // `first` holds the member for the length of this call, so the raw pointer handed on stays
  // valid.
  checkIndexTuple(node, tuple, set, first.get());
}

void checkIndexTuple(const NodePtr& node, const Tuple& tuple, const Set& set, const Tuple* first) {
  if (!first) return;
  // The length is tested first because the loop below reads the sample member at the tuple's own
  // positions.
  if (tuple.size() != static_cast<size_t>(set.dim()))
    node->raise(ErrorKind::IndexError, "index tuple {} has wrong dimension {}, expected {}",
                keyText(tuple), tuple.size(), set.dim());
  for (size_t i = 0; i < tuple.size(); ++i) {
    // A set of numbers and texts meets keys of any kind.
    const ElemKind kind = tuple[i]->kind();
    // refusesKind is asked only when the kinds differ, so a component of the sample's own kind
    // passes at once.
    if (kind != (*first)[i]->kind() && refusesKind(set, static_cast<int32_t>(i), kind))
      node->raise(ErrorKind::IndexError,
                  "incompatible index tuple, component {} of <{}> is not compatible with <{}>",
                  i + 1, keyText(tuple), keyText(*first));
  }
}

void raiseWrongKind(const NodePtr& node, const NodePtr& result, ValueKind kind,
                    std::string_view what) {
  node->raise(ErrorKind::TypeError, "{} must be a {}, not '{}'", what,
              valueKindName(static_cast<int64_t>(kind)), result->kindName(true));
}

void refuseReducedOperand(const NodePtr& node, std::string_view function, std::string_view what) {
  node->raise(ErrorKind::TypeError, "Error: {}() function cannot be applied to this type of {}",
              function, what);
}

std::string requireString(const NodePtr& node, int32_t index, std::string_view what) {
  return evalChildOf(node, index, ValueKind::String, what)->asString();
}

const SetPtr& requireSet(const NodePtr& node, int32_t index, std::string_view what) {
  const SetPtr& set = evalChildOf(node, index, ValueKind::Set, what)->asSet();
  if (!set) node->raise(ErrorKind::TypeError, "{} must be a set, not an empty value", what);
  return set;
}

const TuplePtr& requireTuple(const NodePtr& node, int32_t index, std::string_view what) {
  const TuplePtr& tuple = evalChildOf(node, index, ValueKind::Tuple, what)->asTuple();
  if (!tuple) node->raise(ErrorKind::TypeError, "{} must be a tuple, not an empty value", what);
  return tuple;
}

const ListPtr& requireList(const NodePtr& node, int32_t index, std::string_view what) {
  const ListPtr& list = evalChildOf(node, index, ValueKind::List, what)->asList();
  if (!list) node->raise(ErrorKind::TypeError, "{} must be a list, not an empty value", what);
  return list;
}

const ListPtr& listToGoOnFrom(const NodePtr& start) {
  const NodePtr& value = evalNode(start);
  if (value->kind() != ValueKind::List || !value->asList())
    value->raise(ErrorKind::TypeError, "a list must start with a list, not '{}'",
                 value->kindName(true));
  return value->asList();
}

std::string_view elementKindName(int32_t kind) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "(none)", "bool", "number", "string", "name", "symbol", "term", "term matrix"};
  // The cast makes a negative kind a huge unsigned number, so one comparison covers both ends: -1
  // becomes 4294967295 and gives "unreachable".
  return static_cast<uint32_t>(kind) < kNames.size() ? kNames[kind] : "unreachable";
}

void relocate(const NodePtr& node, const Exception& error) {
  // The error keeps its kind and message; `node` supplies the location.
  node->fail(static_cast<ErrorKind>(error.kind()), error.message());
}

}  // namespace core
