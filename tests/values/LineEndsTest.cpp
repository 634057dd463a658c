// Line ends of model text: where the next one starts and how long it is, for
// line feeds, carriage returns and both, in any mix.
#include <gtest/gtest.h>

#include <string>

#include "values/LineEnds.h"

namespace core {
namespace {

TEST(LineEndsTest, FindsTheNextLineEndOfAnyKind) {
  const struct {
    std::string text;
    size_t from;
    size_t end;
    size_t length;
  } cases[] = {
      {"", 0, 0, 0},
      {"abc", 0, 3, 0},
      {"abc", 5, 3, 0},
      {"a\nb", 0, 1, 1},
      {"a\rb", 0, 1, 1},
      {"a\r\nb", 0, 1, 2},
      {"ab\n\rc", 0, 2, 1},
      {"ab\r\nc\n", 3, 3, 1},
      {"a\nb\rc", 2, 3, 1},
      {"x\r", 0, 1, 1},
      {"\n", 0, 0, 1},
      {"ab\ncd\ref", 3, 5, 1},
      {std::string("a\0b\nc", 5), 0, 3, 1},
      // Past the first few hundred bytes, and a carriage return before a
      // line feed far behind it.
      {std::string(700, 'a') + "\n", 0, 700, 1},
      {std::string(700, 'a') + "\r\n", 260, 700, 2},
      {std::string(300, 'a') + "\r" + std::string(400, 'b') + "\n", 0, 300, 1},
      {std::string(255, 'a') + "\r\n", 0, 255, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " from " + std::to_string(c.from));
    EXPECT_EQ(nextLineEnd(c.text, c.from), c.end);
    EXPECT_EQ(lineEndLength(c.text, c.end), c.length);
  }
}

}  // namespace
}  // namespace core
