// The writers' number texts against printf's: "%.Pg" at every precision,
// "%+.15g", "%.16e", "%.10e" and the NL form.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "writers/NumberText.h"

using namespace core;

namespace {

// The 64 bytes suit the exponent-style formats passed here: the longest text, such as
// "-1.7976931348623157e+308", has 24 characters. snprintf would silently cut a longer one, as "%f"
// of DBL_MAX would give.
std::string printfText(const char* format, double x) {
  char text[64];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// The returned length sets the end of the string, so the text needs no terminating null.
std::string nlNumber(double x) {
  char text[kNumberTextRoom];
  return std::string(text, formatNlNumber(text, x));
}

// The NL form stated with printf: "%d" of the int when integral and below
// 2147483647 in size, else "%.15g".
std::string printfNlForm(double x) {
  char text[64];
  // The size test also keeps the cast to int defined: infinity equals its own trunc but fails
  // here, and NaN fails the first comparison. Negative zero takes the int branch and loses its
  // sign, giving "0" where "%.15g" would give "-0".
  if (std::trunc(x) == x && std::fabs(x) < 2147483647.0)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(x));
  else
    std::snprintf(text, sizeof text, "%.15g", x);
  return text;
}

// EXPECT rather than ASSERT lets the remaining precisions and forms run after a mismatch, so one
// bad value shows every form it breaks.
void expectLikePrintf(double x) {
  for (int precision = 1; precision <= 17; ++precision) {
    char format[8];
    // "%%" leaves a literal percent sign, so precision 3 builds "%.3g".
    std::snprintf(format, sizeof format, "%%.%dg", precision);
    EXPECT_EQ(generalText(x, precision), printfText(format, x))
        << x << " at precision " << precision;
  }
  EXPECT_EQ(signedGeneralText(x, 15), printfText("%+.15g", x)) << x;
  char text[kNumberTextRoom];
  EXPECT_EQ(std::string(text, formatScientific(text, x, 16)), printfText("%.16e", x)) << x;
  EXPECT_EQ(std::string(text, formatScientific(text, x, 10)), printfText("%.10e", x)) << x;
  EXPECT_EQ(nlNumber(x), printfNlForm(x)) << x;
  // Seventeen significant digits identify every finite double, so strtod must return the same
  // value. NaN has to stay out because it never equals itself.
  if (std::isfinite(x)) {
    EXPECT_EQ(std::strtod(generalText(x, 17).c_str(), nullptr), x) << x << " round trip";
  }
}

TEST(NumberTextTest, EdgeValues) {
  // The expected NL texts are literals, so they also check the rule that printfNlForm restates.
  const struct {
    double value;
    const char* nlText;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.0, "-1"},
      {2147483646.0, "2147483646"},
      {2147483647.0, "2147483647"},
      {-2147483647.0, "-2147483647"},
      {-2147483648.0, "-2147483648"},
      {3e9, "3000000000"},
      {999999999999.0, "999999999999"},  // the last whole number of 12 digits
      {1e12, "1000000000000"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1234567890123456.0, "1.23456789012346e+15"},  // a whole number past 15 digits
      {1e15, "1e+15"},
      {1e20, "1e+20"},
      {1.5e14, "150000000000000"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {-7.25, "-7.25"},
      {-0.001, "-0.001"},
      {0.000123, "0.000123"},
      {-0.000125, "-0.000125"},
      {123456.000001, "123456.000001"},
      {12345678.123456, "12345678.123456"},
      {99999999.999999, "99999999.999999"},
      {999999999.999999, "999999999.999999"},  // six decimals and fifteen digits
      {999999999.5, "999999999.5"},
      {0.0001, "0.0001"},
      {1e-4, "0.0001"},
      {0.00010000000000000002, "0.0001"},
      {std::nextafter(1e-4, 0.0), "0.0001"},
      {0.5e-4, "5e-05"},
      {1e-5, "1e-05"},
      {9.9999999999999995e-6, "1e-05"},
      {1.5e-9, "1.5e-09"},
      {1.5e-10, "1.5e-10"},
      {1e-300, "1e-300"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3 * 1e-4, "6.66666666666667e-05"},
      {0.000123456789012345678, "0.000123456789012346"},
      {0.1 + 0.2, "0.3"},
      {9.9999999999995, "9.9999999999995"},
      {2.0000000000000004, "2"},
      {2.000000000000025, "2.00000000000002"},  // the double lies below the written tie
      {0.9999999999999999, "1"},
      {std::nextafter(10.0, 0.0), "10"},
      {999999999999999.5, "1e+15"},
      {999999999999999.4, "999999999999999"},
      {123456789012345.6, "123456789012346"},
      {100000000000000.5, "100000000000000"},  // exact ties round to even
      {100000000000001.5, "100000000000002"},
      {4503599627370495.5, "4.5035996273705e+15"},
      {DBL_MAX, "1.79769313486232e+308"},
      {-DBL_MAX, "-1.79769313486232e+308"},
      {DBL_MIN, "2.2250738585072e-308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nlNumber(c.value), c.nlText) << c.value;
    expectLikePrintf(c.value);
  }
}

TEST(NumberTextTest, AgreesWithPrintfOnRandomValues) {
  std::mt19937_64 engine(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int64_t> whole(-2000000000000000, 2000000000000000);
  for (int i = 0; i < 20000; ++i) {
    expectLikePrintf(std::ldexp(mantissa(engine), exponent(engine)));
    // Whole numbers up to 2e15 lie below 2^53, so the cast is exact, and they fall on both sides
    // of the 15-digit limit.
    expectLikePrintf(static_cast<double>(whole(engine)));
    // Multiples of 1/8 are exact in binary and yield true rounding ties: 0.125 at precision 2 must
    // round to even, "0.12".
    expectLikePrintf(std::floor(mantissa(engine) * 1000) / 8);
    // Short decimals: whole numbers over 10^1 .. 10^6, scaled by powers of ten.
    const double shortDecimal = static_cast<double>(whole(engine) % 100000000) /
                                std::pow(10.0, 1 + i % 6) * std::pow(10.0, exponent(engine) % 4);
    expectLikePrintf(shortDecimal);
    // The neighbouring doubles differ from the short decimal only in the last bit, so low
    // precisions should usually hide the difference and 17 digits must show it.
    expectLikePrintf(std::nextafter(shortDecimal, 1e300));
    expectLikePrintf(std::nextafter(shortDecimal, -1e300));
  }
}

TEST(NumberTextTest, NlFormAgreesWithPrintfOnRandomValues) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_int_distribution<int> modelExponent(-7, 17);
  std::uniform_int_distribution<uint64_t> bits;
  // By i % 4 the tested values are: 0 a raw bit pattern, 1 a whole or half number, 2 the wide
  // exponent range, 3 the model range. The wide range can overflow to infinity, which both sides
  // print.
  for (int i = 0; i < 400000; ++i) {
    // Half the values where model numbers live, half anywhere.
    double v = mantissa(random) * std::pow(10.0, i % 2 ? modelExponent(random) : exponent(random));
    if (i % 4 == 0) {
      const uint64_t pattern = bits(random);
      std::memcpy(&v, &pattern, sizeof v);
      // A random NaN may have its sign bit set, which printf can show as "-nan".
      if (std::isnan(v)) continue;
    }
    // The range reaches about 2.15e9, just past the int limit: 4294967292 / 2 is whole and takes
    // "%d", while 4294967293 / 2 = 2147483646.5 takes "%.15g".
    if (i % 4 == 1)
      v = std::nearbyint(mantissa(random) * 4.3e8) / 2;  // whole and half values around 2^31
    // ASSERT stops at the first mismatch instead of reporting up to 400000 of them.
    ASSERT_EQ(nlNumber(v), printfNlForm(v)) << v;
  }
}

}  // namespace
