// Numbers read straight from model text: the same doubles as the correctly
// rounded conversion the scanner makes, at the edges of the quick path and
// for random texts.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

#include "frontend/WrittenText.h"

namespace core {
namespace {

// Reads `text` as a number; the conversion the scanner makes gives the
// expected value, or nothing when it refuses the text.
void expectConverted(const std::string& text) {
  SCOPED_TRACE(text);
  double expected = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
  WrittenText reading(text, 0);
  Literal literal;
  const bool read = reading.readLiteral(literal, WrittenText::kMinus);
  if (error != std::errc() || stop != text.data() + text.size()) {
    EXPECT_FALSE(read);
    return;
  }
  ASSERT_TRUE(read);
  EXPECT_EQ(reading.at(), text.size());
  EXPECT_EQ(std::bit_cast<uint64_t>(literal.number), std::bit_cast<uint64_t>(expected));
}

TEST(WrittenTextTest, NumbersAreTheCorrectlyRoundedValues) {
  for (const char* text : {"0",
                           "-0",
                           "0.000",
                           "00012",
                           "9007199254740992",
                           "9007199254740993",
                           "18446744073709551615",
                           "1234567890123456789012",
                           "0.1",
                           "0.3",
                           "1e22",
                           "1e23",
                           "1e-22",
                           "1e-23",
                           "8.5e-23",
                           "123456789012345e-22",
                           "4.9e-324",
                           "2.2250738585072014e-308",
                           "1.7976931348623157e308",
                           "1e309",
                           "1e-400",
                           "0e999999",
                           "1e+0000000000000000000000000002",
                           "0.000000000000000000001"})
    expectConverted(text);

  uint64_t state = 20240601;
  auto next = [&](uint64_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % bound;
  };
  auto digits = [&](uint64_t most) {
    std::string text;
    for (uint64_t n = 1 + next(most); n > 0; --n) text += static_cast<char>('0' + next(10));
    return text;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text = (next(4) == 0 ? "-" : "") + digits(next(2) == 0 ? 20 : 6);
    if (next(2) == 0) text += "." + digits(next(2) == 0 ? 20 : 6);
    if (next(3) == 0) text += std::string(next(2) == 0 ? "e" : "E-") + digits(2);
    expectConverted(text);
  }
}

}  // namespace
}  // namespace core
