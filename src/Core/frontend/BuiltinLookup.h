// The builtin function tables as the front end sees them: the scanner asks
// whether a name is a builtin function, and constant function calls fetch
// the maths function or tensor generator of that name.
// The tables themselves belong to the builtins component (BuiltinTables.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

using UnaryFunction = double (*)(double);
using BinaryFunction = double (*)(double, double);
// A tensor generator: shape extents and named parameter texts to a new tensor.
using Generator = NumericMatrixPtr (*)(const std::vector<uint64_t>& shape,
                                       const std::map<std::string, std::string>& parameters);

bool isBuiltinFunction(const std::string& name);
UnaryFunction findUnaryFunction(const std::string& name);
BinaryFunction findBinaryFunction(const std::string& name);
Generator findGenerator(const std::string& name);

}  // namespace core
