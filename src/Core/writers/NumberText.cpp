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
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::general, precision).ptr;
}

char* formatSignedGeneral(char* out, double x, int precision) {
  if (!std::signbit(x)) *out++ = '+';
  return formatGeneral(out, x, precision);
}

char* formatScientific(char* out, double x, int precision) {
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::scientific, precision)
      .ptr;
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
