// printf's general and scientific number texts through std::to_chars, which
// yields the same characters in the C locale without parsing a format string.
#include "writers/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace core {

namespace {

// Powers of ten up to 10^17, exact in a double and in an int64.
constexpr int64_t kPowersOfTen[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000};

// A whole number below 10^precision prints as its plain digits in "%g".
char* formatWholeNumber(char* out, int64_t value) {
  return std::to_chars(out, out + kNumberTextRoom, value).ptr;
}

// Numbers with at most six decimals (0.25, 12.5, 0.001) without the general
// conversion; nullptr for any other number. When fl(|x| * 10^d) is a whole
// number y, |x| lies within about one unit in the last place of y / 10^d,
// far less than half a unit of the 12th or 15th significant digit, so "%g"
// rounds |x| to exactly the digits of y (trailing zeros stripped) and, since
// |x| >= 10^-4 and y < 10^precision, writes them in fixed notation.
char* formatShortDecimal(char* out, double x, int precision) {
  const double magnitude = std::fabs(x);
  if (!(magnitude >= 1e-4 && magnitude < 1e9)) return nullptr;
  for (int decimals = 1; decimals <= 6; ++decimals) {
    const double scaled = magnitude * static_cast<double>(kPowersOfTen[decimals]);
    if (scaled != std::trunc(scaled)) continue;
    if (scaled >= static_cast<double>(kPowersOfTen[precision])) return nullptr;
    auto digits = static_cast<int64_t>(scaled);
    while (decimals > 0 && digits % 10 == 0) {
      digits /= 10;
      --decimals;
    }
    char text[kNumberTextRoom];
    const char* end = std::to_chars(text, text + sizeof text, digits).ptr;
    const auto length = static_cast<int>(end - text);
    if (std::signbit(x)) *out++ = '-';
    const int whole = length - decimals;  // digits before the point
    if (whole <= 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = whole; i < 0; ++i) *out++ = '0';
      for (int i = 0; i < length; ++i) *out++ = text[i];
      return out;
    }
    for (int i = 0; i < whole; ++i) *out++ = text[i];
    if (decimals == 0) return out;
    *out++ = '.';
    for (int i = whole; i < length; ++i) *out++ = text[i];
    return out;
  }
  return nullptr;
}

}  // namespace

char* formatGeneral(char* out, double x, int precision) {
  // Most coefficients and bounds of real models are small whole numbers:
  // their text is just the digits (-0.0 takes the general path for its sign).
  const double limit = static_cast<double>(kPowersOfTen[precision]);
  if (x > -limit && x < limit && x != 0 && x == std::trunc(x))
    return formatWholeNumber(out, static_cast<int64_t>(x));
  if (x == 0 && !std::signbit(x)) {
    *out = '0';
    return out + 1;
  }
  if (char* end = formatShortDecimal(out, x, precision)) return end;
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::general, precision).ptr;
}

char* formatSignedGeneral(char* out, double x, int precision) {
  if (!std::signbit(x)) *out++ = '+';
  return formatGeneral(out, x, precision);
}

char* formatScientific(char* out, double x, int precision) {
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::scientific, precision).ptr;
}

std::string generalText(double x, int precision) {
  char text[kNumberTextRoom];
  return std::string(text, formatGeneral(text, x, precision));
}

std::string signedGeneralText(double x, int precision) {
  char text[kNumberTextRoom];
  return std::string(text, formatSignedGeneral(text, x, precision));
}

}  // namespace core
