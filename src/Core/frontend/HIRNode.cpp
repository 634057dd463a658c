// Evaluation of high-level nodes: call arguments and constant function calls.
#include "frontend/HIRNode.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BuiltinLookup.h"
#include "interp/CodeNode.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Stands for a positional argument that is not a number. It fails the range test in shapeExtent,
// so such an argument ends in the invalid shape error.
constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view kPositional = "p_#";

NumericMatrixPtr tensorFromTuple(const Tuple& tuple) {
  if (tuple.empty()) raise(ErrorKind::TypeError, "invalid tuple-typed parameter, empty value");
  // The numbers form one row: the tuple (3, 5, 7) becomes a tensor of shape 1 by 3.
  auto tensor =
      std::make_shared<NumericMatrix>(std::vector<int64_t>{1, static_cast<int64_t>(tuple.size())});
  for (size_t i = 0; i < tuple.size(); ++i) {
    const ElemPtr& elem = tuple[i];
    if (!elem || !elem->isNumber())
      raise(ErrorKind::TypeError, "invalid tuple-typed parameter,all entries should be numbers.");
    tensor->data()[i] = elem->asNumber();
  }
  return tensor;
}

NumericMatrixPtr tensorFromTermMatrix(const TermMatrixPtr& terms) {
  if (!terms || !terms->shape()) raise(ErrorKind::TypeError, "Math function cannot be applied.");
  // All cells are checked before the tensor is made, so the copy loop can read each constant
  // without testing for null. A cell that still has monomials is not a constant and is refused.
  for (const TermPtr& term : terms->cells()) {
    if (!term || term->monoCount() > 0)
      raise(ErrorKind::TypeError, "Math function cannot be applied.");
  }
  auto tensor = std::make_shared<NumericMatrix>(*terms->shape());
  for (size_t i = 0; i < terms->cells().size() && i < tensor->data().size(); ++i)
    tensor->data()[i] = terms->cells()[i]->constant();
  return tensor;
}

NumericMatrixPtr copyTensor(const NumericMatrixPtr& source) {
  // A missing tensor gives null, not an error. The callers test for it: apply and the shape
  // argument of callGenerator both raise a TypeError.
  if (!source || !source->dataPtr()) return nullptr;
  // The stored shape, the raw data and the transposed flag are copied together, so the elements
  // need no reordering. Leaving out one of the three would change how the copy is read.
  auto copy = std::make_shared<NumericMatrix>(source->storedShape());
  copy->data() = source->data();
  copy->setTransposed(source->transposed());
  return copy;
}

double numberOr(const HirValue& value, double fallback) {
  const double* number = std::get_if<double>(&value);
  return number ? *number : fallback;
}

// A call's arguments, each checked to be a name expression.
std::vector<NameExpr*> nameArguments(const HirListPtr& arguments) {
  std::vector<NameExpr*> result;
  if (!arguments) return result;
  for (const std::shared_ptr<HIRNode>& argument : *arguments) {
    if (!argument || argument->kind() != HIRNode::kNameExpression)
      raise(ErrorKind::TypeError,
            "Error: Math function calling with unrecognized parameter, please ensure that your "
            "parameter list is correctly formatted");
    // The kind test above makes this cast valid. The pointers are borrowed, so the argument list
    // must outlive the result.
    result.push_back(static_cast<NameExpr*>(argument.get()));
  }
  return result;
}

uint64_t shapeExtent(double value) {
  // The range test is written as a negation so that NaN, for which both comparisons are false, is
  // refused too. An extent of 3.0 gives 3, while 2.5, -1 and anything above 2147483647 raise the
  // error.
  if (!(value >= 0 && value <= 2147483647.0) || std::trunc(value) != value)
    raise(ErrorKind::TypeError, "Error: invalid shape parameter");
  return static_cast<uint64_t>(value);
}

}  // namespace

std::string hirValueText(const HirValue& value) {
  if (const double* number = std::get_if<double>(&value)) return sixDecimalsText(*number);
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

// --- HIRNode -----------------------------------------------------------------------

HIRNode::HIRNode(NodePtr code, uint8_t category, uint8_t kind)
    : code_(std::move(code)), category_(category), kind_(kind) {}

HIRNode::~HIRNode() = default;

// --- NameExpr ------------------------------------------------------------------------

HirValue NameExpr::evaluate() {
  // An argument without a code node yields its stored value, which starts out as none.
  if (!code()) return value_;
  return valueOf(evalNode(code()));
}

HirValue NameExpr::valueOf(const NodePtr& result) {
  switch (result->kind()) {
    case ValueKind::Number:
      return result->asNumber();
    case ValueKind::String:
      return result->asString();
    case ValueKind::Tuple:
      if (!result->asTuple())
        raise(ErrorKind::TypeError, "invalid tuple-typed parameter, empty value");
      return tensorFromTuple(*result->asTuple());
    case ValueKind::NmTerm:
      return tensorFromTermMatrix(result->asNmTerm());
    case ValueKind::NdNumber:
      // The copy matters because apply overwrites the elements in place; without it a maths
      // function would change the tensor that the evaluated node holds.
      return copyTensor(result->asNdNumber());
    default:
      raise(ErrorKind::TypeError, "unsupported operand type(s) for eval: '{}'",
            result->kindName(true));
  }
}

// --- FunctionCall ------------------------------------------------------------------

FunctionCall::FunctionCall(std::string_view name, HirListPtr arguments)
    : CExpression(nullptr, kFunctionCall), name_(name), arguments_(std::move(arguments)) {}

std::string FunctionCall::describe() const { return "name = " + std::string(name_); }

FunctionCall::SoleArgument FunctionCall::evaluateSoleArgument() const {
  // An empty result has a null value pointer, which tells evaluate to try the other kinds of call.
  if (!arguments_ || arguments_->size() != 1) return {};
  const NodePtr& code = (*arguments_)[0]->code();
  if (!code) return {};
  const std::string name(name_);
  const UnaryFunction function = findUnaryFunction(name);
  // The maths function is looked up first, so it wins if a generator has the same name. A name
  // known to neither still has its argument evaluated, and apply then raises the error for the
  // missing function.
  if (!function && findGenerator(name)) return {};
  // The value is a borrowed pointer to what evalNode returns by reference, so the caller gets no
  // ownership of it.
  return {function, &evalNode(code)};
}

HirValue FunctionCall::apply(UnaryFunction function, const NodePtr& argument) const {
  if (!function) raiseUncallable(1);
  HirValue value = NameExpr::valueOf(argument);
  if (const double* number = std::get_if<double>(&value)) return function(*number);
  auto* tensor = std::get_if<NumericMatrixPtr>(&value);
  if (!tensor)
    raise(ErrorKind::TypeError, "function '{}' takes a number or a numeric tensor", name_);
  if (!*tensor) raise(ErrorKind::TypeError, "Math function cannot be applied due to error.");
  // Writing in place is possible because valueOf builds or copies the tensor in each case that
  // yields one.
  for (double& element : (*tensor)->data()) element = function(element);
  return *tensor;
}

HirValue FunctionCall::evaluate() {
  // The one-argument case goes first and ends the call when it has a value. Calls with two
  // arguments, and generators with any number, fall through to the tests below with nothing
  // evaluated yet.
  if (const SoleArgument sole = evaluateSoleArgument(); sole.value)
    return apply(sole.function, *sole.value);
  const std::string name(name_);
  const size_t count = arguments_ ? arguments_->size() : 0;
  const BinaryFunction binary = findBinaryFunction(name);
  // A two-argument function called with another count skips this block and, unless a generator has
  // its name, reaches raiseUncallable with the actual count.
  if (binary && count == 2) {
    HirValue first = (*arguments_)[0]->evaluate();
    HirValue second = (*arguments_)[1]->evaluate();
    if (!std::holds_alternative<double>(first) || !std::holds_alternative<double>(second))
      raise(ErrorKind::TypeError, "function '{}' takes two numbers", name);
    return binary(std::get<double>(first), std::get<double>(second));
  }
  if (findGenerator(name)) return callGenerator();
  raiseUncallable(count);
}

void FunctionCall::raiseUncallable(size_t count) const {
  const std::string name(name_);
  const bool unary = findUnaryFunction(name) != nullptr;
  // A name that is both unary and binary is reported as taking one argument. For a binary function
  // f called with three, the text reads "function 'f' takes 2 arguments, 3 given".
  if (unary || findBinaryFunction(name))
    raise(ErrorKind::TypeError, "function '{}' takes {} argument{}, {} given", name, unary ? 1 : 2,
          unary ? "" : "s", count);
  raise(ErrorKind::TypeError, "function '{}' cannot be called with constant arguments", name);
}

HirValue FunctionCall::callGenerator() const {
  // evaluate calls this only after finding a generator of this name, so the lookup is not tested
  // again.
  Generator generator = findGenerator(std::string(name_));
  std::vector<NameExpr*> arguments = nameArguments(arguments_);
  std::vector<HirValue> values;
  values.reserve(arguments.size());
  // One named argument makes the whole call a named one. This is known only after all names have
  // been seen, which is why the values are collected first and sorted out in a second loop.
  bool positional = true;
  for (NameExpr* argument : arguments) {
    values.push_back(argument->evaluate());
    if (argument->name() != kPositional) positional = false;
  }

  std::vector<uint64_t> shape;
  std::map<std::string, std::string> parameters;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const HirValue& value = values[i];
    if (positional) {
      // Positional extents are truncated before the check, so 2.7 counts as 2. The extents of a
      // named shape are not, and 2.7 is an error there.
      shape.push_back(shapeExtent(std::trunc(numberOr(value, kQuietNaN))));
    } else if (arguments[i]->name() == "shape") {
      // A named shape has to evaluate to a tensor, as a tuple does: shape=(2, 3) gives the extents
      // 2 and 3, while a bare number is refused.
      const auto* tensor = std::get_if<NumericMatrixPtr>(&value);
      if (!tensor || !*tensor) raise(ErrorKind::TypeError, "Error: invalid shape parameter");
      for (double extent : (*tensor)->data()) shape.push_back(shapeExtent(extent));
    } else {
      // Other named arguments reach the generator as text. If a name is repeated, the last value
      // is kept.
      parameters[std::string(arguments[i]->name())] = hirValueText(value);
    }
  }
  return generator(shape, parameters);
}

}  // namespace core
