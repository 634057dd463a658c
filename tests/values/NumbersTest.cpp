/*
 * Checks that reading and writing numbers ignores the host's locale, by running under a Turkish
 * one whose decimal separator is a comma.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "HostLocale.h"
#include "values/Numbers.h"

namespace core {
namespace {

TEST(NumbersTest, NumberTextsAreTheCLocalesInAnyHostLocale) {
  qarn_test::HostLocale turkish(qarn_test::kTurkishLocale);
  if (!turkish.active()) GTEST_SKIP() << turkish.missing();
  // Without a comma here the locale would not be in force and the checks below would prove
  // nothing.
  ASSERT_EQ(std::to_string(2.5), "2,500000") << "the locale writes a point";

  const struct {
    const char* text;
    double value;
    size_t read;
  } cases[] = {{"+2.5", 2.5, 4},
               {"1.5e3", 1500, 5},
               {" -0.25x", -0.25, 6},
               {"0x1.8p1", 3, 7},
               {"2,5", 2, 1},
               {"1e-310", 1e-310, 6},
               {"1.7976931348623157e308", 1.7976931348623157e308, 22}};
  // Reading "2,5" must stop at the comma: value 2, one character read.
  for (const auto& c : cases) {
    char* end = nullptr;
    EXPECT_EQ(strtodInCLocale(c.text, &end), c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.read) << c.text;
  }
  // Cleared first, because a successful conversion leaves an old errno standing.
  errno = 0;
  EXPECT_TRUE(std::isinf(strtodInCLocale("1e999", nullptr)));
  EXPECT_EQ(errno, ERANGE);

  EXPECT_EQ(sixDecimalsText(2.5), "2.500000");
  EXPECT_EQ(sixDecimalsText(-1e20), "-100000000000000000000.000000");
}

}  // namespace
}  // namespace core
