// The writers' number texts against printf's.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "writers/NumberText.h"

using namespace core;

namespace {

// The 64 bytes hold every text asked for here: the longest, from "%.16e", has 24 characters, as in
// a sign, 17 digits, a point and "e-308". snprintf cuts a longer text silently, so a wider format
// needs a larger buffer.
std::string printfText(const char* format, double x) {
  char text[64];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// Texts are compared, not values, so a NaN can match and the sign of -0.0 counts. The strings take
// their extent from what formatScientific returns, not from a terminating zero.
void expectLikePrintf(double x) {
  EXPECT_EQ(generalText(x, 12), printfText("%.12g", x)) << x;
  EXPECT_EQ(generalText(x, 15), printfText("%.15g", x)) << x;
  EXPECT_EQ(signedGeneralText(x, 15), printfText("%+.15g", x)) << x;
  char text[kNumberTextRoom];
  EXPECT_EQ(std::string(text, formatScientific(text, x, 16)), printfText("%.16e", x)) << x;
  EXPECT_EQ(std::string(text, formatScientific(text, x, 10)), printfText("%.10e", x)) << x;
}

TEST(MpsLpNumberTextTest, GeneralAndScientificTextsAreThoseOfPrintf) {
  // Many values sit where the notation changes: with 12 digits 999999999999 stays whole but 1e12
  // becomes "1e+12", and 0.0001 stays fixed but 0.00001 becomes "1e-05".
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           1.0 / 3,
                           -2.5,
                           1e20,
                           123456789012345.0,
                           1234567890123456.0,  // a whole number past 15 digits
                           999999999999.0,      // the last whole number of 12 digits
                           1e12,
                           999999999999999.0,
                           1e15,
                           0.0001,
                           0.00001,
                           1e-300,
                           5e-324,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           9.9999999999995,
                           0.5e-4,
                           1e-4,
                           0.00010000000000000002,
                           0.1 + 0.2,
                           2.0000000000000004,
                           0.9999999999999999,
                           123456.000001,
                           99999999.999999,
                           999999999.5,
                           12345678.123456,
                           0.000123,
                           -0.001,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan("")};
  for (double x : values) expectLikePrintf(x);

  // The fixed seed repeats the same engine sequence on every run, so a failure can be reproduced
  // with the same standard library.
  std::mt19937_64 engine(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int64_t> whole(-2000000000000000, 2000000000000000);
  for (int i = 0; i < 20000; ++i) {
    expectLikePrintf(std::ldexp(mantissa(engine), exponent(engine)));
    // The range passes 15 digits on both sides of zero, so "%.15g" gives plain and exponent forms.
    expectLikePrintf(static_cast<double>(whole(engine)));
    // Eighths are exact in binary and end within three decimals: 1.2345 gives 1234 / 8 = 154.25.
    expectLikePrintf(std::floor(mantissa(engine) * 1000) / 8);
    // Short decimals: whole numbers over 10^1 .. 10^6, scaled by powers of ten.
    const double shortDecimal = static_cast<double>(whole(engine) % 100000000) /
                                std::pow(10.0, 1 + i % 6) * std::pow(10.0, exponent(engine) % 4);
    // For example 12345678 with i = 2 and exponent -5 gives 12345.678 * 10^-1, about 1234.5678.
    expectLikePrintf(shortDecimal);
    // The adjacent doubles usually share the short decimal's 15-digit text but differ in the 17
    // digits of "%.16e".
    expectLikePrintf(std::nextafter(shortDecimal, 1e300));
    expectLikePrintf(std::nextafter(shortDecimal, -1e300));
  }
}

}  // namespace
