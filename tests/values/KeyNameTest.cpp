// The names entities take from keys: every two different keys give two
// different names, and a key whose display text already tells it apart
// keeps that text.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "values/Elem.h"
#include "values/KeyName.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {
namespace {

// A key component: a number, or a text when `text` is set.
struct Part {
  double number = 0;
  const char* text = nullptr;
};

Tuple keyOf(const std::vector<Part>& parts) {
  Tuple key;
  for (const Part& p : parts)
    key.push_back(p.text ? makeElem(std::string(p.text)) : makeElem(p.number));
  return key;
}

std::string nameOf(const std::vector<Part>& parts, int32_t bracketMode = 1) {
  std::string name;
  instanceName(name, "x", keyOf(parts), bracketMode);
  return name;
}

TEST(KeyNameTest, NumbersKeepTheirTextUnlessItNamesAnotherNumber) {
  const struct {
    double x;
    const char* name;
  } cases[] = {
      {1, "1"},
      {-0.0, "0"},
      {-42, "-42"},
      {2.5, "2.5"},
      {1e-7, "1e-07"},
      {1e20, "1e+20"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      // "{:g}" gives six digits, which name a nearby number here.
      {1.0000001, "1.0000001"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.0000001e-20, "1.0000001e-20"},
      {1234567.5, "1234567.5"},
      {1234567.25, "1234567.25"},
      {10000000000.000002, "10000000000.000002"},
      {1000000000000000.1, "1000000000000000.1"},
      // The model's infinity is the largest double, which displays as inf.
      {kInfinity, "1.7976931348623157e+308"},
      {4.9e-324, "4.94066e-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyNumberText(c.x), c.name) << c.name;
    EXPECT_EQ(nameOf({{c.x}}), std::string("x@@[") + c.name + "]") << c.name;
  }
}

// "{:g}" where that reads back, else "{}": the text of keyNumberText made
// the slow way, by formatting, reading back and formatting again.
std::string readBackText(double x) {
  if (const auto whole = exactInt64(x)) return std::to_string(*whole);
  const std::string general = fmt::format("{:g}", x);
  double read = 0;
  const auto [end, error] = std::from_chars(general.data(), general.data() + general.size(), read);
  const bool readsBack = error == std::errc() && end == general.data() + general.size() && read == x;
  return readsBack ? general : fmt::format("{}", x);
}

// One conversion to the shortest digits gives what formatting and reading
// back gave: short decimals, fractions, neighbours of powers of ten, the
// limits of the layouts, subnormal numbers and numbers of random bits.
TEST(KeyNameTest, OneConversionGivesTheTextOfReadingBack) {
  std::vector<double> numbers = {5e-324, 4.9406564584124654e-322, 2.2250738585072009e-308,
                                 2.2250738585072014e-308, 1e-5, 1e-4, 0.0001234567,
                                 999999.5, 9999995, 1e15 + 0.5, 1e16 + 2, 9.2233720368547758e18,
                                 1.8446744073709552e19, 123456.7, 0.1 + 0.2, 1.0 / 3};
  for (int i = 1; i < 2000; ++i) numbers.push_back(i / 7.0);
  for (int e = -310; e <= 308; ++e) {
    const double power = std::pow(10.0, e);
    for (double x : {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY),
                     1.5 * power, 123456 * power, 1234567 * power})
      numbers.push_back(x);
  }
  std::mt19937_64 bits(20260);
  for (int i = 0; i < 200000; ++i) numbers.push_back(std::bit_cast<double>(bits()));
  for (double x : numbers)
    for (double signed_ : {x, -x}) {
      char text[kKeyNumberRoom];
      const std::string expected = readBackText(signed_);
      ASSERT_EQ(std::string(text, formatKeyNumber(text, signed_)), expected) << expected;
    }
}

// Neighbouring doubles near 1, 1e10 and 1e15 (and the whole numbers among
// them) each get a name of their own that reads back as the number.
TEST(KeyNameTest, NeighbouringNumbersGetNamesThatReadBackExactly) {
  for (double start : {1.0, 0.3, 1e10, 1e15, -1e15, 1e-20}) {
    std::set<std::string> names;
    double x = start;
    for (int step = 0; step < 64; ++step, x = std::nextafter(x, INFINITY)) {
      const std::string text = keyNumberText(x);
      double read = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
      EXPECT_TRUE(error == std::errc() && end == text.data() + text.size() && read == x) << text;
      names.insert(text);
    }
    EXPECT_EQ(names.size(), 64u) << start;
  }
}

TEST(KeyNameTest, TextsAreQuotedOnlyWhereTheyCouldReadAsAnotherKey) {
  const struct {
    std::vector<Part> key;
    const char* name;
  } cases[] = {
      {{{0, "a"}}, "x@@[a]"},
      {{{1}, {0, "a b"}}, "x@@[1, a b]"},
      {{{0, ""}}, "x@@[]"},
      // The names of numbers: "1" beside 1, "inf" beside infinity.
      {{{0, "1"}}, "x@@[\"1\"]"},
      {{{0, "1e-07"}}, "x@@[\"1e-07\"]"},
      {{{0, "inf"}}, "x@@[\"inf\"]"},
      {{{0, "1.0000001"}}, "x@@[\"1.0000001\"]"},
      // Texts that read as a number but are no number's name stay.
      {{{0, "1.0"}}, "x@@[1.0]"},
      {{{0, "2.50"}}, "x@@[2.50]"},
      {{{0, "01"}}, "x@@[01]"},
      {{{0, "+1"}}, "x@@[+1]"},
      {{{0, "-0"}}, "x@@[-0]"},
      // A text that starts like a quoted one, escaped inside the quotes.
      {{{0, "\"1\""}}, "x@@[\"\\\"1\\\"\"]"},
      {{{0, "\"a\\b"}}, "x@@[\"\\\"a\\\\b\"]"},
      // Backslashes as they are stored: a\q and aq are two keys.
      {{{0, "a\\q"}}, "x@@[a\\q]"},
      // A separator is quoted where a component follows.
      {{{0, "a, b"}, {0, "c"}}, "x@@[\"a, b\", c]"},
      {{{0, "a"}, {0, "b, c"}}, "x@@[a, b, c]"},
      {{{0, "a, b"}}, "x@@[a, b]"},
      {{{0, "1"}, {1}}, "x@@[\"1\", 1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOf(c.key), c.name) << c.name;
}

TEST(KeyNameTest, BracketModeAndTheEmptyKey) {
  EXPECT_EQ(nameOf({}), "x");
  EXPECT_EQ(nameOf({{1.5}}, 0), "x@@1.5");
  EXPECT_EQ(nameOf({{0, "1"}}, 0), "x@@\"1\"");
  EXPECT_EQ(nameOf({{0, "a"}, {2}}, 0), "x@@[a, 2]");
}

// Keys the key rule tells apart that gave one name before.
TEST(KeyNameTest, DifferentKeysGetDifferentNames) {
  const std::vector<std::vector<Part>> keys[] = {
      {{{1}}, {{1.0000001}}, {{0, "1"}}, {{0, "\"1\""}}},
      {{{0.3}}, {{0.30000000000000004}}},
      {{{kInfinity}}, {{std::numeric_limits<double>::infinity()}}, {{0, "inf"}}},
      {{{0, "aq"}}, {{0, "a\\q"}}},
      {{{0, "a, b"}, {0, "c"}}, {{0, "a"}, {0, "b, c"}}},
  };
  for (const auto& group : keys) {
    std::set<std::string> names;
    for (const auto& key : group) names.insert(nameOf(key));
    EXPECT_EQ(names.size(), group.size()) << *names.begin();
  }
}

}  // namespace
}  // namespace core
