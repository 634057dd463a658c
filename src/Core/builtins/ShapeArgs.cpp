// Ones and Zeros of the LA module: call arguments to a list of sizes.
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtins/ErrorReplacement.h"
#include "builtins/ModuleRegistry.h"
#include "values/Exception.h"

namespace core {

namespace {

// Past this a size is no count a vector could ever have.
constexpr double kSizeBound = 9223372036854775808.0;

// An argument's value as a message shows it.
std::string shownValue(const HirValue& value) {
  if (const double* number = std::get_if<double>(&value)) return fmt::format("{}", *number);
  if (const std::string* text = std::get_if<std::string>(&value)) return "'" + *text + "'";
  if (std::holds_alternative<NumericMatrixPtr>(value)) return "a tensor";
  return "nothing";
}

}  // namespace

std::any parseShapeArgs(HirList* arguments, std::string_view function) {
  // A call without arguments yields an empty std::any, not an empty list, so a caller has to test
  // has_value() before casting.
  if (!arguments || arguments->empty()) return {};
  auto sizes = std::make_shared<std::vector<size_t>>();
  for (size_t i = 0; i < arguments->size(); ++i) {
    const std::shared_ptr<HIRNode>& argument = (*arguments)[i];
    const HirValue value = argument ? argument->evaluate() : HirValue();
    const double* size = std::get_if<double>(&value);
    // NaN fails the >= 1 comparison and is refused here. Infinity passes both numeric tests,
    // because its floor equals itself, and is left to the bound below.
    if (!size || !(*size >= 1) || std::floor(*size) != *size)
      raise(ErrorKind::ValueError,
            "{}() shape argument {} should be a positive whole number, not {}", function, i + 1,
            shownValue(value));
    // Has to come before the cast: converting a double that size_t cannot represent is undefined
    // behaviour.
    if (*size >= kSizeBound)
      raise(ErrorKind::ShapeError, "{}() shape argument {} is too large: {}", function, i + 1,
            shownValue(value));
    sizes->push_back(static_cast<size_t>(*size));
  }
  // The std::any holds the shared_ptr to the vector, and any_cast must name exactly that type.
  return sizes;
}

std::any builtinOnes(HirList* arguments) {
  try {
    return parseShapeArgs(arguments, "Ones");
  } catch (const Exception&) {
    // An Exception already carries its kind and the message naming the argument, so it passes
    // unchanged; anything else thrown during evaluation, such as std::bad_alloc, is handed to
    // replaceHandledError.
    throw;
  } catch (...) {
    replaceHandledError(ErrorKind::ShapeError, "ones() calling error.");
  }
}

std::any builtinZeros(HirList* arguments) {
  try {
    return parseShapeArgs(arguments, "Zeros");
  } catch (const Exception&) {
    // Same split as in builtinOnes: the argument errors of parseShapeArgs keep their own text.
    throw;
  } catch (...) {
    replaceHandledError(ErrorKind::ShapeError, "zeros() calling error.");
  }
}

}  // namespace core
