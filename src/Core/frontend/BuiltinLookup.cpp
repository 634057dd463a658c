// Weak placeholders of the builtin function tables: no name is a builtin until
// the builtins component links its tables in.
#include "frontend/BuiltinLookup.h"

namespace core {

__attribute__((weak)) bool isBuiltinFunction(const std::string& /*name*/) { return false; }

__attribute__((weak)) UnaryFunction findUnaryFunction(const std::string& /*name*/) {
  return nullptr;
}

__attribute__((weak)) BinaryFunction findBinaryFunction(const std::string& /*name*/) {
  return nullptr;
}

__attribute__((weak)) Generator findGenerator(const std::string& /*name*/) { return nullptr; }

}  // namespace core
