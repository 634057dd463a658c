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
// How far apart two numbers may lie that a computation meant to be equal:
// 1e-9, or a few rounding steps of their size where those are larger (one
// step of 1e9 is about 1.2e-7).
inline constexpr double kRoundingTolerance = 1e-9;
bool equalUpToRounding(double a, double b);
// The most the tests of whole values (isWholeNumber, wholeBoundsCross)
// forgive: the rounding distance above, capped at a quarter so that one
// half never passes. Uncapped, four rounding steps of 6e14 are 0.53, and
// 600000000000000.5 would pass for a whole number; a quarter still holds two
// rounding steps at 9e14 (one is 0.125 there).
inline constexpr double kWholeValueTolerance = 0.25;
// Nearly equal to a whole number: a value a computation meant to be whole.
bool isWholeNumber(double x);
// Bounds that cross by more than rounding: no number lies between them.
inline bool boundsCross(double lower, double upper) {
  return lower > upper && !equalUpToRounding(lower, upper);
}
// The same for the bounds of a variable of whole values, where they cross
// by kWholeValueTolerance at most to count as rounding.
bool wholeBoundsCross(double lower, double upper);
// The number of [low, high] with the fewest significant digits, a whole
// number where one lies between: 3 between 2.9999999999999996 and 3.
double shortestNumberBetween(double low, double high);
// x with -0 made 0: -0 and 0 compare equal, so they hash alike and keys and
// set members hold 0 for both. One compare; every other x, NaN too, stays.
inline double dropZeroSign(double x) { return x == 0 ? 0.0 : x; }
// The sign of x as the language's sgn gives it: 0 for |x| < 1e-16, else 1
// for x > 0 and -1 otherwise (NaN included).
double signOf(double x);
// x truncated toward zero when the result fits in 32 bits.
std::optional<int32_t> truncToInt32(double x);
// x truncated toward zero, saturated at the 64-bit limits (NaN gives 0).
int64_t saturatingTrunc64(double x);

// x with the sign of a NaN dropped, so that it prints as "nan": the
// hardware's NaNs (0/0, log(-1)) have their sign bit set and would print as
// "-nan". Every other x stays.
inline double dropNanSign(double x) {
  return x == x ? x : std::numeric_limits<double>::quiet_NaN();
}

// a / b as IEEE arithmetic gives it, except that a NaN is always the positive one.
inline double ieeeQuotient(double a, double b) { return dropNanSign(a / b); }

// "inf", "-inf", the whole number in decimal, or the "{:g}" form.
std::string numberText(double x);
// x with six decimals, as "%f" writes it in the C locale: "2.500000".
std::string sixDecimalsText(double x);

// What strtod reads at the start of `text` in the C locale, `end` and errno
// set as strtod sets them. The decimal point is a point whatever locale the
// host program chose (a Turkish or German one would stop at it).
double strtodInCLocale(const char* text, char** end);
// As numberText with an explicit sign: "+3", "-2.5"; the infinities stay "inf"/"-inf".
std::string signedNumberText(double x);

}  // namespace core
