#include "values/Numbers.h"

#include <cmath>

#include <fmt/format.h>

namespace core {

namespace {
constexpr double kTwoTo63 = 9223372036854775808.0;
}

std::optional<int64_t> exactInt64(double x) {
  if (!(x >= -kTwoTo63 && x < kTwoTo63)) return std::nullopt;  // also rejects NaN
  auto value = static_cast<int64_t>(x);
  if (static_cast<double>(value) != x) return std::nullopt;
  return value;
}

bool isWholeNumber(double x) { return std::fabs(x - std::round(x)) <= 1e-9; }

std::optional<int32_t> truncToInt32(double x) {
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
  if (auto whole = exactInt64(x)) return fmt::format("{:d}", *whole);
  return fmt::format("{:g}", x);
}

std::string signedNumberText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  if (auto whole = exactInt64(x)) return fmt::format("{:+d}", *whole);
  return fmt::format("{:+g}", x);
}

}  // namespace core
