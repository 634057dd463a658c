// The input file: default extension, gzip, whole lines, read errors, and
// commands run without a shell only where the caller allows them.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuiltinsFixture.h"
#include "WorkingDirectory.h"
#include "builtins/InputFile.h"

namespace core {
namespace {

using Commands = InputFile::Commands;

// Reads until readLine reports the end, so a last line without a newline is collected too. The
// file is left at its end, which lets a caller check linesRead afterwards.
std::vector<std::string> allLines(InputFile& file) {
  std::vector<std::string> lines;
  std::string line;
  while (file.readLine(line)) lines.push_back(line);
  return lines;
}

// Opens and reads in one call, so an error expected from it may come from either step. Tests that
// mean the opening alone construct an InputFile instead.
std::vector<std::string> allLines(const std::string& name, Commands commands) {
  InputFile file(name, "", commands);
  return allLines(file);
}


using InputFileTest = BuiltinsTest;

TEST_F(InputFileTest, DefaultExtensionGzipAndOpenErrors) {
  // Only data.gz exists, so the name without the extension can be opened only by adding the
  // default one.
  std::filesystem::copy_file(fixture("three_lines.txt.gz"), path("data.gz"));
  InputFile data(path("data"), ".gz");
  EXPECT_EQ(data.name(), path("data.gz"));
  EXPECT_EQ(allLines(data), (std::vector<std::string>{"a 1\n", "b 2\n", "c 3\n"}));

  write("model.qrn", "print 1;");
  InputFile model(path("model"), ".qrn");
  EXPECT_EQ(model.name(), path("model.qrn"));
  EXPECT_EQ(allLines(model), std::vector<std::string>{"print 1;"});

  // The name ".gz" alone is a plain file.
  write(".gz", "plain\n");
  {
    // The name has to be just ".gz", without a directory before it, so the test must stand in the
    // directory that holds the file.
    qarn_test::WorkingDirectoryGuard inside(dir_);
    EXPECT_EQ(allLines(".gz", Commands::Refused), std::vector<std::string>{"plain\n"});
  }

  // The message gives the name as the caller wrote it, without the extension that was tried.
  qarn_test::expectError([&] { InputFile(path("none"), ".gz"); }, ErrorKind::IOReadError,
                         "No such file or directory: " + path("none"));
  // Nothing is read here: a directory has to be refused by the constructor, not at the first line.
  qarn_test::expectError([&] { InputFile(dir_.string(), ""); }, ErrorKind::IOReadError,
                         "Is a directory: " + dir_.string());
}

TEST_F(InputFileTest, LinesComeBackWholeWhateverTheirLength) {
  // With its newline the first line is 4096 bytes long; the others are far longer, so a line that
  // comes back in pieces would show as extra entries.
  const std::string a(4095, 'a'), b(10000, 'b'), c(200000, 'c');
  write("long.txt", a + "\n" + b + "\n" + c + "\nlast");
  InputFile file(path("long.txt"), "");
  EXPECT_EQ(allLines(file), (std::vector<std::string>{a + "\n", b + "\n", c + "\n", "last"}));
  // The unfinished last line counts as well: three newlines, four lines.
  EXPECT_EQ(file.linesRead(), 4);
  std::string line = "left over";
  EXPECT_FALSE(file.readLine(line));

  write("empty.txt", "");
  EXPECT_TRUE(allLines(path("empty.txt"), Commands::Refused).empty());

  // Chunks stop after a newline or one byte short of the buffer.
  write("chunks.txt", "abcdef\nx");
  InputFile chunks(path("chunks.txt"), "");
  // Room for four characters and the closing NUL. "abcdef\nx" therefore gives "abcd" (full),
  // "ef\n" (newline) and "x" (end of file).
  char buffer[5];
  std::vector<std::string> pieces;
  while (chunks.readChunk(buffer, sizeof buffer)) pieces.emplace_back(buffer);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abcd", "ef\n", "x"}));
  EXPECT_EQ(chunks.readChar(), -1);

  // A NUL byte can end a line where the caller asks for it, as can a lone
  // carriage return then.
  write("nul.txt", std::string("ab\0cd\re\n", 8));
  // The length 8 is passed when the file is written because the literal holds a NUL, at which a
  // plain C string would end.
  InputFile nul(path("nul.txt"), "");
  ASSERT_TRUE(nul.readLine(line, InputFile::EndAt::AnyLineEndOrNul));
  // The NUL stays in the line as its last byte, so the expected text needs its length of 3 spelled
  // out.
  EXPECT_EQ(line, std::string("ab\0", 3));
  // A line ended by a NUL does not raise the count, so places reported after it still agree with
  // the real line ends.
  EXPECT_EQ(nul.linesRead(), 0);
  ASSERT_TRUE(nul.readLine(line, InputFile::EndAt::AnyLineEndOrNul));
  EXPECT_EQ(line, "cd\r");
}

TEST_F(InputFileTest, ByteOrderMarkAtTheStartIsPassedOver) {
  const std::string mark = "\xEF\xBB\xBF";
  // The mark is dropped only as the first three bytes of the file. After the first newline it is
  // data, alone it leaves a file without lines, and its first two bytes followed by something else
  // are kept.
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {mark + "a\n" + mark + "b", {"a\n", mark + "b"}},
      {mark, {}},
      {"\xEF\xBBx\n", {"\xEF\xBBx\n"}},
  };
  for (const auto& c : cases) {
    write("marked.txt", c.text);
    EXPECT_EQ(allLines(path("marked.txt"), Commands::Refused), c.lines) << c.text;
  }
}

TEST_F(InputFileTest, ScriptLinesEndAtEveryKindOfLineEnd) {
  write("ends.txt", "a\rb\r\nc\n\r\rd");
  InputFile plain(path("ends.txt"), "");
  // By default only a line feed ends a line, and carriage returns stay inside as ordinary bytes.
  EXPECT_EQ(allLines(plain), (std::vector<std::string>{"a\rb\r\n", "c\n", "\r\rd"}));

  InputFile any(path("ends.txt"), "");
  std::vector<std::string> lines;
  for (std::string line; any.readLine(line, InputFile::EndAt::AnyLineEnd);) lines.push_back(line);
  // A carriage return directly followed by a line feed is one end, as in "b\r\n". The two carriage
  // returns in a row are two ends, the second closing an empty line.
  EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "b\r\n", "c\n", "\r", "\r", "d"}));
  EXPECT_EQ(any.linesRead(), 6);

  // A line feed read after its carriage return, at the end of a buffer, is
  // still part of the same line end.
  for (size_t length = 65530; length <= 65540; ++length) {
    // The lengths step across 65536. At 65535, for example, the carriage return is the last byte
    // before that offset and the line feed the first one after it.
    const std::string first(length, 'x');
    write("split.txt", first + "\r\ny\r");
    InputFile split(path("split.txt"), "");
    std::string line;
    ASSERT_TRUE(split.readLine(line, InputFile::EndAt::AnyLineEnd));
    // Either form will do, since the line feed may be taken with this line or passed over later.
    // What must not happen is that it comes back as a line of its own, which the next read checks.
    EXPECT_TRUE(line == first + "\r" || line == first + "\r\n") << length;
    ASSERT_TRUE(split.readLine(line, InputFile::EndAt::AnyLineEnd));
    EXPECT_EQ(line, "y\r") << length;
    EXPECT_FALSE(split.readLine(line, InputFile::EndAt::AnyLineEnd));
    // The count is the same whichever form the first line had.
    EXPECT_EQ(split.linesRead(), 2);
  }
}

TEST_F(InputFileTest, GzipMembersFollowOneAnotherAndOtherBytesAreReadAsTheyAre) {
  // Members are joined as if they were one text, and an empty one does not end the file. Once a
  // member has been read, bytes that do not start another are ignored, even a lone first byte of
  // the gzip signature. A file that never was gzip is returned byte for byte.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one member", gzipped("a\nb\n"), {"a\n", "b\n"}},
      {"two members", gzipped("a\n") + gzipped("b"), {"a\n", "b"}},
      {"an empty member", gzipped("") + gzipped("a\n"), {"a\n"}},
      {"bytes after the last member", gzipped("a\n") + "not gzip\n", {"a\n"}},
      {"one byte after the last member", gzipped("a\n") + "\x1f", {"a\n"}},
      {"no gzip data", "plain\ntext", {"plain\n", "text"}},
      {"one byte", "x", {"x"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("data.gz", c.bytes);
    EXPECT_EQ(allLines(path("data.gz"), Commands::Refused), c.lines);
  }
  write("data.gz", gzipped("a\n") + "\x1f\x8b");
  qarn_test::expectError([&] { allLines(path("data.gz"), Commands::Refused); },
                         ErrorKind::IOReadError,
                         "unexpected end of file: " + path("data.gz") + " line 2");
}

TEST_F(InputFileTest, DamagedGzipIsAReadErrorNotAShortFile) {
  for (const char* name : {"truncated.gz", "corrupt.gz"}) {
    SCOPED_TRACE(name);
    try {
      allLines(fixture(name), Commands::Refused);
      // This records a failure without throwing, so the handler below does not see it and the loop
      // goes on to the next file.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::IOReadError));
      // The reason in front differs between the two files, so only the place is compared here.
      EXPECT_NE(e.message().find(": " + fixture(name) + " line "), std::string::npos)
          << e.message();
    }
  }
  qarn_test::expectError([&] { allLines(fixture("truncated.gz"), Commands::Refused); },
                         ErrorKind::IOReadError,
                         "unexpected end of file: " + fixture("truncated.gz") + " line 1006");
}

TEST_F(InputFileTest, CommandsRunWithoutAShellOnlyWhenAllowed) {
  // Refused, a '#' name is a file name like any other.
  qarn_test::expectError([&] { InputFile("#echo 1", ""); }, ErrorKind::IOReadError,
                         "No such file or directory: #echo 1");

  // Allowed, the words reach the program as they are written.
  EXPECT_EQ(allLines("#printf '%s\\n' a;b $(id) * \"two words\" `x`", Commands::Allowed),
            (std::vector<std::string>{"a;b\n", "$(id)\n", "*\n", "two words\n", "`x`\n"}));

  // The program prints nothing, so without the check of its exit status it would look like an
  // empty file.
  qarn_test::expectError([&] { allLines("#false", Commands::Allowed); }, ErrorKind::IOReadError,
                         "command 'false' failed with exit status 1");
  // The single quotes keep $$ together as part of one word; it is the started sh that expands it
  // to its own process id and so kills itself.
  qarn_test::expectError([&] { allLines("#sh -c 'kill -9 $$'", Commands::Allowed); },
                         ErrorKind::IOReadError,
                         "command 'sh -c 'kill -9 $$'' was killed by signal 9");
  // Constructing is enough to fail: a program that cannot be found is reported like a missing
  // file, under the whole name with its '#'.
  qarn_test::expectError([&] { InputFile("#qarn-no-such-program x", "", Commands::Allowed); },
                         ErrorKind::IOReadError,
                         "No such file or directory: #qarn-no-such-program x");
  qarn_test::expectError([&] { InputFile("#", "", Commands::Allowed); }, ErrorKind::IOReadError,
                         "No such file or directory: #");

  // A reader that stops early ends a command that would write forever.
  InputFile endless("#yes", "", Commands::Allowed);
  // The command is still running when the file goes out of scope at the end of the test. If
  // closing waited for it to finish by itself, the test would hang.
  std::string line;
  ASSERT_TRUE(endless.readLine(line));
  EXPECT_EQ(line, "y\n");
}

// Quotes join what they touch, so 'a b'c is one word, and an empty pair still makes a word. One
// kind of quote is plain text inside the other, and shell operators have no meaning.
TEST(CommandWordsTest, BlanksSeparateAndQuotesGroup) {
  const struct {
    const char* command;
    std::vector<std::string> words;
  } cases[] = {
      {"a  b\tc", {"a", "b", "c"}},
      {"'a b'c", {"a bc"}},
      {"\"x'y\" ''", {"x'y", ""}},
      {"a|b > c", {"a|b", ">", "c"}},
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandWords(c.command), c.words) << c.command;
  // A quote left open is an error, not a word that runs to the end.
  qarn_test::expectError([] { splitCommandWords("echo 'open"); }, ErrorKind::IOReadError,
                         "unmatched quote in command: echo 'open");
}

}  // namespace
}  // namespace core
