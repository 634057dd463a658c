#include <gtest/gtest.h>

#include "values/Exception.h"

namespace core {
namespace {

TEST(ErrorKindTest, NamesByCode) {
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {{0, "NoError"},       {3, "SyntaxError"},  {6, "TypeError"},
               {23, "ShapeError"},   {29, "FileHasExistsError"},
               {40, "NotImplementedError"}, {41, "UnknownError"}, {42, "Warning"},
               {43, "UndefinedError"}, {-1, "UndefinedError"}};
  for (const auto& c : cases) EXPECT_EQ(errorKindName(c.code), c.name) << c.code;
}

TEST(ExceptionTest, DisplayedTextIsKindNameAndMessage) {
  EXPECT_STREQ(Exception(ErrorKind::TypeError, "bad").what(), "TypeError: bad");
  EXPECT_STREQ(Exception(9, "").what(), "RuntimeError: ");
  Exception odd(77, "x");
  EXPECT_EQ(odd.kind(), 77);
  EXPECT_STREQ(odd.what(), "UndefinedError: x");
}

Location at(int line, int column, int endColumn) {
  Location location;
  location.begin = {nullptr, line, column};
  location.end = {nullptr, line, endColumn};
  return location;
}

TEST(ParserExceptionTest, HeaderSourceLineAndCarets) {
  ParserException e(ErrorKind::TypeError, "oops", "m.qrn", "a;\nb;\nlet xy = 1;\n", at(3, 5, 8));
  EXPECT_STREQ(e.what(),
               "*** File \"m.qrn\", line 3, column 5\n"
               "***   let xy = 1;\n"
               "          ^^^\n"
               "TypeError: oops");
}

TEST(ParserExceptionTest, EdgeColumnsAndLines) {
  // Column 1 gives six blanks before the caret; an empty range gives blanks only.
  EXPECT_STREQ(ParserException(ErrorKind::NameError, "m", "f", "abc", at(1, 1, 2)).what(),
               "*** File \"f\", line 1, column 1\n***   abc\n      ^\nNameError: m");
  EXPECT_STREQ(ParserException(ErrorKind::NameError, "m", "f", "abc", at(0, 3, 3)).what(),
               "*** File \"f\", line 0, column 3\n***   abc\n        \nNameError: m");
  // A line past the end of the source shows an empty line; nothing is read outside.
  EXPECT_STREQ(ParserException(ErrorKind::NameError, "m", "f", "abc", at(9, 1, 2)).what(),
               "*** File \"f\", line 9, column 1\n***   \n      ^\nNameError: m");
  // An end column before the begin column gives no carets.
  EXPECT_STREQ(ParserException(ErrorKind::NameError, "m", "f", "abc", at(1, 3, 1)).what(),
               "*** File \"f\", line 1, column 3\n***   abc\n        \nNameError: m");
  // A location that ends on a later line is marked to the end of its first line.
  Location twoLines = at(1, 2, 1);
  twoLines.end.line = 2;
  EXPECT_STREQ(ParserException(ErrorKind::NameError, "m", "f", "abcd\nef", twoLines).what(),
               "*** File \"f\", line 1, column 2\n***   abcd\n       ^^^\nNameError: m");
}

TEST(ParserExceptionTest, FormWithoutMessage) {
  ParserException e("f", "x = 1;", at(1, 1, 2));
  EXPECT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::UnknownError));
  EXPECT_STREQ(e.what(), "*** File \"f\", line 1, column 1\n***   x = 1;\n      ^\n"
                         "UnknownError: UnknownError");
}

TEST(ParserExceptionTest, FileLinesMapOntoTheSource) {
  // The source begins at line 10 of its file: file line 11 is its second line.
  ParserException e(ErrorKind::ValueError, "v", "f", "first;\nsecond;", at(11, 1, 7), 10);
  EXPECT_STREQ(e.what(), "*** File \"f\", line 11, column 1\n***   second;\n      ^^^^^^\n"
                         "ValueError: v");
}

// The displayed text is read as a C string: a NUL byte in the message, the
// file name or the source line shows as "\x00", and the marker stays under
// the located text.
TEST(ParserExceptionTest, NulBytesShowAndNothingIsCut) {
  using namespace std::string_literals;
  EXPECT_EQ(std::string(Exception(ErrorKind::KeyError, "key a\0b"s).what()),
            "KeyError: key a\\x00b");
  ParserException located(ErrorKind::TypeError, "bad \0 operand"s, "m\0.qrn"s,
                          "x = \"a\0b\" + 1;\n"s, at(1, 5, 14));
  EXPECT_EQ(std::string(located.what()),
            "*** File \"m\\x00.qrn\", line 1, column 5\n"
            "***   x = \"a\\x00b\" + 1;\n"
            "          ^^^^^^^^^^^^\n"
            "TypeError: bad \\x00 operand");
  // NUL bytes before the located text move the marker along.
  ParserException after(ErrorKind::NameError, "m", "f", "\0\0 y;"s, at(1, 4, 5));
  EXPECT_EQ(std::string(after.what()),
            "*** File \"f\", line 1, column 4\n***   \\x00\\x00 y;\n"
            "               ^\nNameError: m");
}

TEST(ParserExceptionTest, LongSourceLineIsCutButKeepsItsLineBreak) {
  std::string longLine(5000, 'x');
  ParserException e(ErrorKind::ValueError, "v", "f", longLine, at(1, 1, 2));
  std::string text = e.what();
  EXPECT_NE(text.find("***   " + std::string(1015, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(1016, 'x')), std::string::npos);
}

// A line of multi-byte characters is cut after the last whole character
// within the limit, wherever the characters start; bytes that are no UTF-8
// are cut at the limit.
TEST(ParserExceptionTest, LongSourceLineIsCutBetweenCharacters) {
  for (const std::string character : {"\u00e9", "\u20ac", "\U0001d11e", "\x80"}) {
    for (size_t lead = 0; lead < character.size(); ++lead) {
      SCOPED_TRACE(std::to_string(character.size()) + "-byte text after " + std::to_string(lead));
      std::string line(lead, 'x');
      for (int i = 0; i < 2000; ++i) line += character;
      const ParserException e(ErrorKind::ValueError, "v", "f", line, at(1, 1, 2));
      const std::string text = e.what();
      const size_t kept = lead + (1015 - lead) / character.size() * character.size();
      EXPECT_NE(text.find("***   " + line.substr(0, kept) + "\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace core
