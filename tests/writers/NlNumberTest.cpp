// The number form of NL files, made without printf, against printf itself.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "writers/NlNumberText.h"
#include "writers/TextBuffer.h"

namespace {

// The string is bounded by what writeNlNumber returns, so the buffer needs no terminating null.
std::string nlNumber(double v) {
  char text[core::kMaxNumberText];
  return std::string(text, core::writeNlNumber(text, v));
}

// The rule stated with printf: "%d" of the int when integral and below
// 2147483647 in size, else "%.15g".
std::string printfForm(double v) {
  char text[64];
  // The size test keeps the cast to int in range. Infinity passes the first test, as trunc leaves
  // it unchanged, but fails the second and prints as "inf". Negative zero takes the int path and
  // becomes "0", where "%.15g" would give "-0".
  if (std::trunc(v) == v && std::fabs(v) < 2147483647.0)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  else
    std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

TEST(NlNumberTest, EdgeValues) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {2147483646.0, "2147483646"},
      {2147483647.0, "2147483647"},
      {-2147483647.0, "-2147483647"},
      {-2147483648.0, "-2147483648"},
      {3e9, "3000000000"},
      {0.5, "0.5"},
      {-7.25, "-7.25"},
      {1e20, "1e+20"},
      {1.5e14, "150000000000000"},
      {1e15, "1e+15"},
      {1e-5, "1e-05"},
      {1e-300, "1e-300"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3 * 1e-4, "6.66666666666667e-05"},
      {1e-5, "1e-05"},
      {9.9999999999999995e-6, "1e-05"},
      {999999999999999.5, "1e+15"},
      {999999999999999.4, "999999999999999"},
      {123456789012345.6, "123456789012346"},
      {100000000000000.5, "100000000000000"},  // exact ties round to even
      {100000000000001.5, "100000000000002"},
      {2.000000000000025, "2.00000000000002"},  // the double lies below the written tie
      {0.000123456789012345678, "0.000123456789012346"},
      {4503599627370495.5, "4.5035996273705e+15"},
      {0.1 + 0.2, "0.3"},
      {DBL_MAX, "1.79769313486232e+308"},
      {-DBL_MAX, "-1.79769313486232e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
  };
  for (const auto& c : cases) {
    // Each value is checked against the literal and against printfForm, so a mistake in the
    // reference rule shows up here before the random test relies on it.
    EXPECT_EQ(nlNumber(c.value), c.text) << c.value;
    EXPECT_EQ(nlNumber(c.value), printfForm(c.value)) << c.value;
  }
}

TEST(NlNumberTest, AgreesWithPrintfOnRandomValues) {
  // The fixed seed repeats the same values on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  // The ends reach past the normal range: 1e-320 is subnormal, and 5 * 1e308 overflows to
  // infinity.
  std::uniform_int_distribution<int> exponent(-320, 308);
  // These powers straddle the points where "%.15g" turns to exponent form, below 1e-4 and from
  // 1e15 on.
  std::uniform_int_distribution<int> modelExponent(-7, 17);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 400000; ++i) {
    // Half the values where model numbers live, half anywhere.
    double v = mantissa(random) * std::pow(10.0, i % 2 ? modelExponent(random) : exponent(random));
    // The remainder picks the source: 0 takes raw bits, 1 whole and half values, 2 the wide
    // exponent range and 3 the model range.
    if (i % 4 == 0) {
      const uint64_t pattern = bits(random);
      std::memcpy(&v, &pattern, sizeof v);
      // The text of a NaN, such as its sign, differs between printf implementations.
      if (std::isnan(v)) continue;
    }
    // The product reaches 4.3e9, halved 2.15e9, just beyond 2147483648.
    if (i % 4 == 1) v = std::nearbyint(mantissa(random) * 4.3e8) / 2;  // whole and half values around 2^31
    ASSERT_EQ(nlNumber(v), printfForm(v)) << v;
  }
}

TEST(NlNumberTest, BufferGrowsAcrossManyNumbers) {
  core::TextBuffer out(8);
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    // Steps of one eighth are exact in binary, from -7 up to 1242.875.
    const double v = i * 0.125 - 7;
    out.appendNlNumber(v);
    out.append('\n');
    expected += printfForm(v) + "\n";
  }
  // The smallest 64-bit integer has no positive counterpart, and its digits do not fit a long long
  // literal, hence the subtraction.
  out.appendInt(-9223372036854775807LL - 1);
  expected += "-9223372036854775808";
  EXPECT_EQ(out.view(), expected);
}

}  // namespace
