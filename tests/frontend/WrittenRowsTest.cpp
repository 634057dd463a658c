// Data rows written out in full, read straight from a data section's text:
// what is read, where it stops for the scanner and the grammar, the
// location, and whole sections that give what the grammar gives row by row.
#include <string>

#include "ReadAheadSupport.h"
#include "frontend/WrittenRows.h"
#include "values/CellTable.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"

namespace core {
namespace {

TEST(ReadWrittenRowsTest, ReadsWholeLinesUpToOneWrittenOtherwise) {
  const struct {
    const char* text;
    const char* rows;
    const char* left;
  } cases[] = {
      {"0 1.5\n1,-2\r\n2 , +3\r'a'\t\"b c\"  7E-1\n", "0 1.5 | 1 -2 | 2 3 | \"a\" \"b c\" 0.7", ""},
      {"-0 +0 0012 1.250 2e+2\n", "-0 0 12 1.25 200", ""},
      {"\n \t\n# note\n1 2 # end, ;\n\r\n", "1 2", ""},
      {"'it' \"say 'hi'\" '#' \"\"\n", "\"it\" \"say 'hi'\" \"#\" \"\"", ""},
      {"1 2\n3 x\n4 5\n", "1 2", "3 x\n4 5\n"},
      // Each of these lines is left whole to the scanner and the grammar.
      {"- 3\n", "", "- 3\n"},
      {"+-3\n", "", "+-3\n"},
      {"--3\n", "", "--3\n"},
      {"1-2\n", "", "1-2\n"},
      {".5\n", "", ".5\n"},
      {"1.\n", "", "1.\n"},
      {"1.5e\n", "", "1.5e\n"},
      {"1.5.5\n", "", "1.5.5\n"},
      {"2D3\n", "", "2D3\n"},
      {"1e400\n", "", "1e400\n"},
      {"0x1\n", "", "0x1\n"},
      {"1,,2\n", "", "1,,2\n"},
      {",1\n", "", ",1\n"},
      {"1,\n", "", "1,\n"},
      {"1, # c\n", "", "1, # c\n"},
      {"1 2;\n", "", "1 2;\n"},
      {";\n", "", ";\n"},
      {"f'a'\n", "", "f'a'\n"},
      {"\"a\"b\n", "", "\"a\"b\n"},
      {"'a''b'\n", "", "'a''b'\n"},
      {"'a\n", "", "'a\n"},
      {"1 $\n", "", "1 $\n"},
      // Lines that may run on past the text.
      {"1 2", "", "1 2"},
      {"1 2\r", "", "1 2\r"},
      {"1 2 # note", "", "1 2 # note"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TakenText read = readWith(readWrittenRows, c.text);
    EXPECT_EQ(read.rows, c.rows);
    EXPECT_EQ(read.left, c.left);
  }
}

// Lines move as the scanner moves them, a carriage return and line feed
// being one line end; the end stops at the start of the line left.
TEST(ReadWrittenRowsTest, MovesTheLocationOverTheLinesRead) {
  const std::string file = "data.qrn";
  Location location{{&file, 5, 1}, {&file, 5, 1}};
  const TakenText read = readWith(readWrittenRows, "0 1\r\n1 2\r2 3\n\n3 4 # x\n 4 y\n", location);
  EXPECT_EQ(read.rows, "0 1 | 1 2 | 2 3 | 3 4");
  EXPECT_EQ(read.left, " 4 y\n");
  EXPECT_EQ(location.end.line, 10);
  EXPECT_EQ(location.end.column, 1);
  EXPECT_EQ(location.end.file, &file);
}

TEST(ReadWrittenRowsTest, StopsAtAnInterrupt) {
  CellTable rows;
  Location location;
  const InterruptScope statement(InterruptScope::Use::StopStatements);
  InterruptScope::stopRunningStatements();
  qarn_test::expectError([&] { readWrittenRows("0 1\n1 2\n", rows, location); },
                         ErrorKind::InterruptedError, "statement interrupted");
}

using WrittenRowsTest = ReadAheadTest;

// A long section crosses many refills of the scanner's buffer, so that rows
// are cut at every place; its rows are read ahead, and the same rows with a
// blank after the sign of their key, which only the grammar reads, give the
// same parameters.
TEST_F(WrittenRowsTest, ALongSectionGivesWhatTheGrammarGivesRowByRow) {
  const char* const values[] = {"1.5", "-2", "1e-3", "7E+2", "0.000", "-0", "123456789012", "+4"};
  const char* const texts[] = {"'a'", "\"b c\"", "''", "'#,'"};
  const char* const separators[] = {" ", ",", " , ", "\t"};
  const char* const ends[] = {"\n", "\r\n", "\r", "  \t\n", " # note\n", "\n\n", "\n#\n"};
  std::string readAhead = "param : KA : a t :=\n", byGrammar = "param : KG : g u :=\n";
  const int count = 30000;
  for (int i = 0; i < count; ++i) {
    const std::string cells =
        fmt::format(" {}{}{}{}", values[i % 8], separators[i % 4], texts[i / 3 % 4], ends[i % 7]);
    readAhead += std::to_string(i) + cells;
    byGrammar += "+ " + std::to_string(i) + cells;
  }
  run(readAhead + ";");
  run(byGrammar + ";");
  EXPECT_EQ(model().symbols().find("a")->entryCount(), count);
  EXPECT_EQ(entries("a"), entries("g"));
  EXPECT_EQ(entries("t"), entries("u"));
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print a[29999]; print t[5]; print card(KA);"); }),
            "4\nb c\n30000\n");
}

// An error after rows read ahead names its own line and column.
TEST_F(WrittenRowsTest, AnErrorAfterRowsReadAheadIsLocatedAsBefore) {
  EXPECT_EQ(errorOf("param : K : v :=\n0 1\n1 2\r\n2 3\r3 4,,5\n;"),
            "*** File \"<stdin>\", line 5, column 5\n"
            "***   3 4,,5\n"
            "          ^\n"
            "SyntaxError: unexpected `,`");
  std::string section = "param : K : v :=\n";
  for (int i = 0; i < 5000; ++i) section += fmt::format("{} {}\n", i, i * 0.5);
  const std::string error = errorOf(section + "5000 1.5 $;");
  EXPECT_EQ(error.substr(0, error.find('\n')), "*** File \"<stdin>\", line 5002, column 10");
  EXPECT_EQ(error.substr(error.rfind('\n') + 1), "SyntaxError: invalid character $");
}

}  // namespace
}  // namespace core
