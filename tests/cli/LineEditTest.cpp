// The line editor on a pipe for input and a file for output: the terminal
// width query, the line capacity, history and the ways editing ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "cli/LineEditor.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Answers to the two cursor-position queries of the width fallback.
std::string cursorAnswers(int start, int columns) {
  return "\x1b[1;" + std::to_string(start) + "R\x1b[1;" + std::to_string(columns) + "R";
}

class LineEditTest : public ::testing::Test {
 protected:
  LineEditTest() : saved_(lineEditor()) { lineEditor() = LineEditorGlobals{}; }
  ~LineEditTest() override { lineEditor() = saved_; }

  struct Edit {
    int result;
    std::string line;
    std::string output;
  };

  // Runs editLine over `input`; the output goes to a file, so the width comes
  // from the cursor answers at the start of `input`.
  static Edit edit(const std::string& input, const char* prompt = "> ") {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    EXPECT_EQ(::write(pipeFds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(pipeFds[1]);
    std::FILE* output = std::tmpfile();
    char buffer[kLineBufferSize];
    Edit edit{};
    edit.result = editLine(pipeFds[0], ::fileno(output), buffer, sizeof buffer, prompt);
    if (edit.result >= 0) edit.line.assign(buffer, static_cast<size_t>(edit.result));
    ::close(pipeFds[0]);
    std::rewind(output);
    for (int c; (c = std::fgetc(output)) != EOF;) edit.output += static_cast<char>(c);
    std::fclose(output);
    return edit;
  }

 private:
  LineEditorGlobals saved_;
};

TEST_F(LineEditTest, WidthFromCursorQueriesWhenTheWindowSizeIsUnknown) {
  const Edit result = edit(cursorAnswers(7, 40) + "\r");
  EXPECT_EQ(result.output.substr(0, 19), "\x1b[6n\x1b[999C\x1b[6n\x1b[33D");
  // Without answers the width is 80; the end of input on an empty line is a quit.
  const Edit unanswered = edit("");
  EXPECT_EQ(unanswered.result, -1);
  EXPECT_EQ(unanswered.output, "\x1b[6n> ");
}

// An answer that gives no usable column (0 used to divide by zero when the
// line was redrawn over several rows) leaves the width at 80.
TEST_F(LineEditTest, AnswerWithoutAUsableColumnMeans80Columns) {
  lineEditor().multiLineMode = true;
  const std::string typed = std::string(100, 'x') + "\r";
  const std::string expected = edit(cursorAnswers(1, 80) + typed).output;
  const std::string redraw = expected.substr(expected.find("> "));
  for (const std::string answer :
       {"\x1b[1;0R", "\x1b[1;-3R", "\x1b[1;65536R", "\x1b[1;99999999999R", "\x1b[1;R", "\x1b[;5R"}) {
    const Edit result = edit("\x1b[1;1R" + answer + typed);
    EXPECT_EQ(result.line, std::string(100, 'x')) << answer;
    const size_t prompt = result.output.find("> ");
    ASSERT_NE(prompt, std::string::npos) << answer;
    EXPECT_EQ(result.output.substr(prompt), redraw) << answer;
  }
}

TEST_F(LineEditTest, ScrolledSingleRowKeepsTheCursorInView) {
  const Edit result = edit(cursorAnswers(1, 10) + "abcdefgh\r");
  EXPECT_EQ(result.line, "abcdefgh");
  // Up to 7 characters are echoed; the eighth scrolls the row by one.
  const std::string tail = "> abcdefg\r> bcdefgh\x1b[0K\r\x1b[9C";
  ASSERT_GE(result.output.size(), tail.size());
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
}

TEST_F(LineEditTest, LineHoldsAtMost4095Bytes) {
  const std::string start(4094, 'a');
  // A longer history entry is cut before the character that does not fit.
  lineEditor().history = {start + "\xe4\xb8\xad"};
  // The 3-byte character does not fit into the last byte; "b" does, "c" not.
  const Edit result = edit(cursorAnswers(1, 80) + "\x1b[A" + "\xe4\xb8\xad" + "bc\r");
  EXPECT_EQ(result.result, 4095);
  EXPECT_EQ(result.line, start + "b");
}

TEST_F(LineEditTest, HistoryRecallStopsAtBothEnds) {
  lineEditor().history = {"a", "b"};
  const std::string up = "\x1b[A";
  const std::string down = "\x1b[B";
  EXPECT_EQ(edit(cursorAnswers(1, 80) + up + up + up + down + "\r").line, "b");
  EXPECT_EQ(edit(cursorAnswers(1, 80) + "x" + up + up + down + down + down + "\r").line, "x");
  EXPECT_EQ(lineEditor().history, (LineHistory{"a", "b"}));

  lineEditor().history.clear();
  EXPECT_EQ(edit(cursorAnswers(1, 80) + up + "y\r").line, "y");
  EXPECT_TRUE(lineEditor().history.empty());
}

TEST_F(LineEditTest, WaysEditingEnds) {
  const struct {
    std::string keys;
    int result;
    std::string line;
  } cases[] = {
      {"ab\r", 2, "ab"},     {"ab", 2, "ab"},  // end of input after text: the text is the line
      {"", -1, ""},                            // end of input on an empty line: quit
      {"\x04", -1, ""},                        // Ctrl-D on an empty line
      {"ab\x03", -1, ""},                      // Ctrl-C
      {"a\nb\r", 3, "a\nb"},                   // a newline is text
  };
  for (const auto& c : cases) {
    const Edit result = edit(cursorAnswers(1, 80) + c.keys);
    EXPECT_EQ(result.result, c.result) << c.keys;
    EXPECT_EQ(result.line, c.line) << c.keys;
  }
}

// Bytes that are no well-formed UTF-8 never stand for a key: they are passed
// over, and the byte that cut a sequence short is read as what it is.
TEST_F(LineEditTest, IllFormedInputIsPassedOver) {
  const struct {
    std::string keys;
    int result;
    std::string line;
  } cases[] = {
      {"ab\xc0\x83z\r", 3, "abz"},               // an overlong Ctrl-C
      {"\xc0\x84\r", 0, ""},                     // an overlong Ctrl-D on an empty line
      {"a\xe0\x80\x83\r", 1, "a"},               // three bytes long
      {"a\xf0\x80\x80\x83\r", 1, "a"},           // four bytes long
      {"print 1\xc0\xc3\x32\r", 8, "print 12"},  // a lead cut short by a digit
      {"a\xc3\r", 1, "a"},                       // and by Enter
      {"a\xe4\xb8\x7f\r", 0, ""},                // and by Backspace, which deletes the a
      {"ab\x80\xbfz\r", 3, "abz"},               // stray continuation bytes
      {"\xed\xa0\x80z\r", 1, "z"},               // a surrogate
      {"\xf4\x90\x80\x80z\r", 1, "z"},           // past U+10FFFF
      {"\xf5\x80\x80\x80\xf8\xffz\r", 1, "z"},   // bytes that lead nothing
      {"ab\xc3", 2, "ab"},                       // a lead at the end of input
      {"\xc3", -1, ""},                          // alone: the end of input, a quit
      {"\xc2\x80\xc3\xa9\xed\x9f\xbf\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\r", 18,
       "\xc2\x80\xc3\xa9\xed\x9f\xbf\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},  // well formed
  };
  for (const auto& c : cases) {
    const Edit result = edit(cursorAnswers(1, 80) + c.keys);
    EXPECT_EQ(result.result, c.result) << c.keys;
    EXPECT_EQ(result.line, c.line) << c.keys;
  }
}

TEST_F(LineEditTest, ReadErrorIsAQuit) {
  // Reading from the write end of a pipe fails with EBADF.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  std::FILE* output = std::tmpfile();
  char buffer[kLineBufferSize];
  EXPECT_EQ(editLine(pipeFds[1], ::fileno(output), buffer, sizeof buffer, "> "), -1);
  std::fclose(output);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST_F(LineEditTest, HistoryFileLinesLoseControlCharacters) {
  const qarn_test::ScratchDir scratch{"qarn_history"};
  const fs::path file = scratch / "history";
  std::ofstream(file, std::ios::binary) << "print 1;\r\n\tx\x1b[31my\x07\n\xc2\x9b"
                                           "2J\xc3\xa9\nprint 1;\n";
  ASSERT_TRUE(readHistoryFile(file.c_str()));
  EXPECT_EQ(lineEditor().history, (LineHistory{"print 1;", "\tx[31my", "2J\xc3\xa9", "print 1;"}));
  fs::remove(file);
  EXPECT_FALSE(readHistoryFile(file.c_str()));
}

TEST_F(LineEditTest, HistoryLimit) {
  for (int i = 0; i < 101; ++i) appendHistoryEntry(std::to_string(i).c_str());
  EXPECT_EQ(lineEditor().history.size(), 100u);
  EXPECT_EQ(lineEditor().history.front(), "1");
  EXPECT_FALSE(appendHistoryEntry("100"));
  lineEditor().largeHistory = true;
  EXPECT_TRUE(appendHistoryEntry("101"));
  EXPECT_EQ(lineEditor().history.size(), 101u);
}

}  // namespace
}  // namespace core
