// Number texts of the model files, made without printf.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace core {

// Room enough at `out` for any text writeNlNumber or writeInt makes.
inline constexpr size_t kMaxNumberText = 32;

// Decimal digits of `value` at `out`; answers the end of the text.
inline char* writeInt(char* out, int64_t value) {
  return std::to_chars(out, out + kMaxNumberText, value).ptr;
}

// `value` as "%.15g" prints it ("0.5", "1e+20", "-1.79769313486232e+308",
// "inf"); answers the end of the text.
char* writeGeneral15(char* out, double value);

// The number form of NL files: a whole number whose size is below
// 2147483647 as the int it is ("%d"; -0 gives "0"), anything else as "%.15g".
// Answers the end of the text.
inline char* writeNlNumber(char* out, double value) {
  if (std::trunc(value) == value && std::fabs(value) < 2147483647.0)
    return std::to_chars(out, out + kMaxNumberText, static_cast<int32_t>(value)).ptr;
  return writeGeneral15(out, value);
}

}  // namespace core
