// The names of the maths functions that apply to variable expressions and
// their codes: monomial function codes for terms and term matrices, tensor
// operation codes for tensor expressions. Names match exactly, case included.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// The monomial function code of `name` (exp 3, sqrt 4, ... log2 38,
// log1p 39), 0 when the name has none.
int32_t termFunctionCode(std::string_view name);
// The tensor operation code of `name` (sqrt 1, I 2, log 3, ... tr 32), 0
// when the name has none.
int32_t ndFunctionCode(std::string_view name);

}  // namespace core
