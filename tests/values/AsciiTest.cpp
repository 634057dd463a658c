#include <gtest/gtest.h>

#include "values/Ascii.h"

namespace core {
namespace {

TEST(AsciiTest, OnlyAsciiLettersFoldAndOnlyAsciiBytesClassify) {
  // The neighbours of the letter ranges and bytes that single-byte locales
  // take for letters (0xC0, 0xDD) or blanks (0x85, 0xA0) stay as they are.
  EXPECT_EQ(asciiLowered("@AZ[`az{ \xC0\xDD\xC4\xB0"), "@az[`az{ \xC0\xDD\xC4\xB0");
  EXPECT_TRUE(equalsIgnoringAsciiCase("DuMb", "dumb"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("dumb", "dum"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xC0", "\xE0"));
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(isAsciiSpace(c)) << int(c);
  for (const char c : {'\b', '\x0e', '\x85', '\xA0', 'a'}) EXPECT_FALSE(isAsciiSpace(c)) << int(c);
  for (const char c : {'0', '9', 'A', 'Z', 'a', 'z'}) EXPECT_TRUE(isAsciiAlnum(c)) << c;
  for (const char c : {'/', ':', '@', '[', '`', '{', '_', '\xC0', '\xE9'})
    EXPECT_FALSE(isAsciiAlnum(c)) << int(c);
}

}  // namespace
}  // namespace core
