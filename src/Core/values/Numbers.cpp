/*
 * Conversions, comparisons and texts for doubles. The comparisons allow for rounding error: a
 * shared distance grows with the operands, and the whole-number tests cap it. The integer
 * conversions check the range before casting, because an out-of-range cast is undefined. The text
 * functions use the exact integer conversion to decide between decimal and "{:g}".
 */
#include "values/Numbers.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "values/CLocale.h"

namespace core {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

// How far apart a and b may lie to count as equal up to rounding.
double roundingDistance(double a, double b) {
  constexpr double kRoundingSteps = 4 * std::numeric_limits<double>::epsilon();
  const double scale = std::max(std::fabs(a), std::fabs(b));
  return std::max(kRoundingTolerance, kRoundingSteps * scale);
}

bool equalUpToWholeRounding(double a, double b) {
  // Without the cap the distance at 1e15 would be about 0.89, more than any fraction's distance to
  // its nearest whole number, so every such value would pass as whole.
  return std::fabs(a - b) <= std::min(roundingDistance(a, b), kWholeValueTolerance);
}

}  // namespace

std::optional<int64_t> exactInt64(double x) {
  if (!(x >= -kTwoTo63 && x < kTwoTo63)) return std::nullopt;  // also rejects NaN
  auto value = static_cast<int64_t>(x);
  // Casting back exposes a lost fraction: 2.5 becomes 2, which differs. A -0 passes and comes out
  // as 0.
  if (static_cast<double>(value) != x) return std::nullopt;
  return value;
}

bool equalUpToRounding(double a, double b) { return std::fabs(a - b) <= roundingDistance(a, b); }

bool isWholeNumber(double x) { return equalUpToWholeRounding(x, std::round(x)); }

bool wholeBoundsCross(double lower, double upper) {
  return lower > upper && !equalUpToWholeRounding(lower, upper);
}

// A whole number between them first (0 between -1e-10 and 1e-10), then
// either end rounded to ever more digits; at 17 digits each end is itself.
double shortestNumberBetween(double low, double high) {
  for (double end : {high, low}) {
    const double whole = std::round(end) + 0.0;  // + 0.0: no -0
    if (whole >= low && whole <= high) return whole;
  }
  // Between 0.12 and 0.34 no whole number fits, and one digit of the upper end gives 0.3.
  for (int digits = 1; digits < 17; ++digits)
    for (double end : {high, low}) {
      const std::string text = fmt::format("{:.{}g}", end, digits);
      double rounded = end;
      std::from_chars(text.data(), text.data() + text.size(), rounded);
      if (rounded >= low && rounded <= high) return rounded;
    }
  return high;
}

double signOf(double x) {
  if (std::fabs(x) < 1e-16) return 0;
  return x > 0 ? 1 : -1;
}

std::optional<int32_t> truncToInt32(double x) {
  // The bounds are open and one beyond the int32 limits because the cast drops the fraction:
  // -2147483648.9 still gives -2147483648. NaN fails both comparisons.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return std::nullopt;
  return static_cast<int32_t>(x);
}

int64_t saturatingTrunc64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

std::string numberText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  // Keeps every digit of 1234567, which "{:g}" would shorten to 1.23457e+06.
  if (auto whole = exactInt64(x)) return fmt::format("{:d}", *whole);
  return fmt::format("{:g}", x);
}

std::string sixDecimalsText(double x) { return fmt::format("{:f}", x); }

double strtodInCLocale(const char* text, char** end) {
  const locale_t c = cLocale();
  return c ? strtod_l(text, end, c) : std::strtod(text, end);
}

std::string signedNumberText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  if (auto whole = exactInt64(x)) return fmt::format("{:+d}", *whole);
  return fmt::format("{:+g}", x);
}

}  // namespace core
