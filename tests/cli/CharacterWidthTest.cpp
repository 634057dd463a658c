// Character classes and width measurement of the line editor.
#include <gtest/gtest.h>

#include <string>

#include "cli/CharacterWidth.h"

namespace core {
namespace {

TEST(CharacterWidthTest, CombiningMarksHoldTheListedRunsInOrder) {
  const CodePointRun listed[] = {
      {0x300, 0x36F},     {0x483, 0x487},     {0x591, 0x5BD},     {0x5BF, 0x5BF},
      {0x5C1, 0x5C2},     {0x5C4, 0x5C5},     {0x5C7, 0x5C7},     {0x610, 0x61A},
      {0x64B, 0x65F},     {0x670, 0x670},     {0x16F8F, 0x16F92}, {0x1BC9D, 0x1BC9E},
      {0x1D167, 0x1D169}, {0x1D17B, 0x1D182}, {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD},
      {0x1D242, 0x1D244}, {0x1DA00, 0x1DA36}, {0x1DA3B, 0x1DA6C}, {0x1DA75, 0x1DA75},
      {0x1DA84, 0x1DA84}, {0x1DA9B, 0x1DA9F}, {0x1DAA1, 0x1DAAF}, {0x1E8D0, 0x1E8D6},
      {0xE0100, 0xE01EF}};
  for (const CodePointRun& run : listed)
    for (char32_t code = run.first; code <= run.last; ++code)
      EXPECT_TRUE(isCombiningMark(code)) << std::hex << static_cast<uint32_t>(code);
  for (char32_t code : {0x2FFu, 0x370u, 0x5BEu, 0x5C0u, 0x5C3u, 0x671u, 0xE01F0u, 0x41u})
    EXPECT_FALSE(isCombiningMark(code)) << std::hex << static_cast<uint32_t>(code);

  const auto runs = combiningMarkRuns();
  EXPECT_EQ(runs.front().first, 0x300u);
  EXPECT_EQ(runs.back().last, 0xE01EFu);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_LE(runs[i].first, runs[i].last);
    EXPECT_GT(runs[i].first, runs[i - 1].last + 1) << "runs " << i - 1 << " and " << i;
  }
}

TEST(CharacterWidthTest, WidthsAtTheEdgesOfTheWideRanges) {
  const struct {
    char32_t code;
    int width;
  } cases[] = {
      {0x10FF, 1},  {0x1100, 2},  {0x115F, 2},  {0x1160, 1},  {0x2E9A, 1},
      {0x3040, 1},  {0x3099, 0},  {0x309B, 2},  {0x303F, 1},  {0x4E2D, 2},
      {0xA48D, 1},  {0xFFE6, 2},  {0xFFE7, 1},  {0x1F200, 2}, {0x1F203, 1},
      {0x20000, 2}, {0x3FFFD, 2}, {0x3FFFE, 1}, {0x0301, 0},  {'a', 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(codePointWidth(c.code), c.width) << std::hex << static_cast<uint32_t>(c.code);
}

TEST(CharacterWidthTest, DisplayWidth) {
  const struct {
    std::string text;
    int width;
  } cases[] = {
      {"\x1b[32mQARN\x1b[0m: ", 6},
      {"e\xcc\x81", 1},                 // e and a combining acute accent
      {"\xe4\xb8\xad\xe6\x96\x87", 4},  // two wide characters
      {"\x1b[12", 4},                   // no final byte: the escape counts as a character
      {"\x1b", 1},
      {"\x80x", 2},     // a stray continuation byte counts one column
      {"\xe4\xb8", 2},  // a sequence cut short: one column per byte
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(displayWidth(c.text.data(), c.text.size()), c.width) << c.text;
}

TEST(CharacterWidthTest, WrappedColumnsCountCellsLeftEmptyAtRowEnds) {
  // Prompt of 6 columns in rows of 10.
  const std::string ascii = "abcde";
  EXPECT_EQ(wrappedColumns(ascii.data(), 4, 4, 10, 6), 4);
  EXPECT_EQ(wrappedColumns(ascii.data(), 5, 5, 10, 6), 5);
  EXPECT_EQ(wrappedColumns(ascii.data(), 5, 2, 10, 6), 2);
  // A wide character that does not fit at column 9 moves to the next row,
  // leaving one empty cell.
  const std::string wide = "abc\xe4\xb8\xad";
  EXPECT_EQ(wrappedColumns(wide.data(), wide.size(), wide.size(), 10, 6), 6);
  EXPECT_EQ(wrappedColumns(wide.data(), wide.size(), 3, 10, 6), 4);
}

TEST(CharacterWidthTest, CharacterLengthTakesTheFollowingMarks) {
  const std::string text = "e\xcc\x81\xcc\x82x\xe4\xb8\xad";
  EXPECT_EQ(utf8CharLength(text.data(), text.size(), 0), 5u);
  EXPECT_EQ(utf8CharLength(text.data(), text.size(), 5), 1u);
  EXPECT_EQ(utf8CharLength(text.data(), text.size(), 6), 3u);
  EXPECT_EQ(utf8CharLength(text.data(), text.size(), text.size()), 0u);
  EXPECT_EQ(previousCharStart(text.data(), text.size()), 6u);
  EXPECT_EQ(previousCharStart(text.data(), 5), 3u);
}

// A sequence passes when its lead announces its length and every later byte fits.
bool isWellFormed(const std::string& bytes) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const int length = wellFormedUtf8Length(at(0));
  if (length != static_cast<int>(bytes.size())) return false;
  for (int i = 1; i < length; ++i)
    if (!fitsWellFormedUtf8(at(0), i, at(static_cast<size_t>(i)))) return false;
  return true;
}

TEST(CharacterWidthTest, WellFormedUtf8AtTheEdgesOfEachRange) {
  const struct {
    std::string bytes;
    bool wellFormed;
  } cases[] = {
      {std::string(1, '\0'), true},
      {"\x7f", true},
      {"\x80", false},  // continuation bytes
      {"\xbf", false},
      {"\xc0\x83", false},  // overlong
      {"\xc1\xbf", false},
      {"\xc2\x80", true},
      {"\xdf\xbf", true},
      {"\xe0\x9f\xbf", false},  // overlong below A0
      {"\xe0\xa0\x80", true},
      {"\xe1\x80\x80", true},
      {"\xec\xbf\xbf", true},
      {"\xed\x9f\xbf", true},
      {"\xed\xa0\x80", false},  // surrogates from A0
      {"\xee\x80\x80", true},
      {"\xef\xbf\xbf", true},
      {"\xf0\x8f\xbf\xbf", false},  // overlong below 90
      {"\xf0\x90\x80\x80", true},
      {"\xf3\xbf\xbf\xbf", true},
      {"\xf4\x8f\xbf\xbf", true},
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF from 90
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\xc3\x41", false},  // cut short
      {"\xe4\xb8\xc3", false},
      {"\xf0\x90\x80\x7f", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isWellFormed(c.bytes), c.wellFormed) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace core
