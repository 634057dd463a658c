// Ones and Zeros of the LA module: call arguments to a list of sizes.
#include <cmath>
#include <memory>
#include <vector>

#include "builtins/ErrorReplacement.h"
#include "builtins/ModuleRegistry.h"
#include "values/Exception.h"

namespace core {

std::any parseShapeArgs(HirList* arguments) {
  if (!arguments || arguments->empty()) return {};
  auto sizes = std::make_shared<std::vector<size_t>>();
  for (const std::shared_ptr<HIRNode>& argument : *arguments) {
    const HirValue value = argument ? argument->evaluate() : HirValue();
    const double* size = std::get_if<double>(&value);
    if (!size) raise(ErrorKind::ShapeError, "shape should be a numeric value.");
    if (std::floor(*size) != std::ceil(*size)) raise(ErrorKind::ShapeError, "shape should be a integer.");
    if (*size <= 0) raise(ErrorKind::ShapeError, "shape should > 0.");
    if (*size >= 9223372036854775808.0) raise(ErrorKind::ShapeError, "shape is too large.");
    sizes->push_back(static_cast<size_t>(*size));
  }
  return sizes;
}

std::any builtinOnes(HirList* arguments) {
  try {
    return parseShapeArgs(arguments);
  } catch (const Exception&) {
    throw;
  } catch (...) {
    replaceHandledError(ErrorKind::ShapeError, "ones() calling error.");
  }
}

std::any builtinZeros(HirList* arguments) {
  try {
    return parseShapeArgs(arguments);
  } catch (const Exception&) {
    throw;
  } catch (...) {
    replaceHandledError(ErrorKind::ShapeError, "zeros() calling error.");
  }
}

}  // namespace core
