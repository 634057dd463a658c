// Number texts of the model files, made without printf: printf's "%.Pg",
// "%+.Pg" and "%.Pe" in the C locale, the number form of NL files and
// integers. Each function writes at `out`, which has kNumberTextRoom bytes
// of room, and answers the end of the text.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// Room that any of the texts below needs, terminating zero excluded.
inline constexpr size_t kNumberTextRoom = 32;

// The decimal digits of `value`.
inline char* formatInteger(char* out, int64_t value) {
  return std::to_chars(out, out + kNumberTextRoom, value).ptr;
}

// printf("%.{precision}g", x), precision 1 to 17.
char* formatGeneral(char* out, double x, int precision);
// printf("%+.{precision}g", x): the same with a sign always in front.
char* formatSignedGeneral(char* out, double x, int precision);
// printf("%.{precision}e", x).
char* formatScientific(char* out, double x, int precision);

// The number form of NL files: a whole number below 2147483647 in size as
// the int it is ("%d"; -0 gives "0"), anything else as "%.15g".
inline char* formatNlNumber(char* out, double x) {
  if (std::fabs(x) < 2147483647.0) {
    const auto whole = static_cast<int32_t>(x);
    if (whole == x) return std::to_chars(out, out + kNumberTextRoom, whole).ptr;
  }
  return formatGeneral(out, x, 15);
}

std::string generalText(double x, int precision);
std::string signedGeneralText(double x, int precision);

}  // namespace core
