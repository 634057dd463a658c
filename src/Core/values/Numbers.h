// Number conventions shared by every value: the infinities, checked
// conversions to integers and the texts numbers print as.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace core {

// Plus infinity of the model is the largest finite double; minus infinity its negative.
inline constexpr double kInfinity = std::numeric_limits<double>::max();

// The integer equal to x, when x is a whole number inside the 64-bit range.
std::optional<int64_t> exactInt64(double x);
// Whole within 1e-9: a value a computation meant to be whole.
bool isWholeNumber(double x);
// x truncated toward zero when the result fits in 32 bits.
std::optional<int32_t> truncToInt32(double x);
// x truncated toward zero, saturated at the 64-bit limits (NaN gives 0).
int64_t saturatingTrunc64(double x);

// a / b as IEEE arithmetic gives it, except that a NaN is always the positive
// one: the hardware's 0/0 has its sign bit set and would print as "-nan".
inline double ieeeQuotient(double a, double b) {
  const double q = a / b;
  return q == q ? q : std::numeric_limits<double>::quiet_NaN();
}

// "inf", "-inf", the whole number in decimal, or the "{:g}" form.
std::string numberText(double x);
// As numberText with an explicit sign: "+3", "-2.5"; the infinities stay "inf"/"-inf".
std::string signedNumberText(double x);

}  // namespace core
