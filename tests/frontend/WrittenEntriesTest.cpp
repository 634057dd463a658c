// Entries written out in full, read straight from an entry list's text: what
// is read, where it stops for the scanner and the grammar, the location, and
// whole lists that give what the grammar gives entry by entry.
#include <cmath>
#include <string>

#include "FrontendFixture.h"
#include "frontend/WrittenEntries.h"
#include "values/CellTable.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"

namespace core {
namespace {

// The rows, cells separated by blanks and rows by " | "; a text in quotes,
// a negative zero as -0.
std::string dump(const CellTable& rows) {
  std::string text;
  for (size_t row = 0; row < rows.rowCount(); ++row) {
    if (row > 0) text += " | ";
    for (size_t cell = rows.rowStart(row); cell < rows.rowStart(row) + rows.rowSize(row); ++cell) {
      if (cell > rows.rowStart(row)) text += ' ';
      if (rows.isText(cell))
        text += '"' + rows.text(cell) + '"';
      else if (rows.number(cell) == 0 && std::signbit(rows.number(cell)))
        text += "-0";
      else
        text += fmt::format("{}", rows.number(cell));
    }
  }
  return text;
}

// What is read: the rows, and the text left for the scanner.
struct Read {
  std::string rows;
  std::string left;
};

Read readFrom(const std::string& text, Location& location) {
  CellTable rows;
  const size_t read = readWrittenEntries(text, rows, location);
  return {dump(rows), text.substr(read)};
}

Read readFrom(const std::string& text) {
  Location location;
  return readFrom(text, location);
}

TEST(ReadWrittenEntriesTest, ReadsEntriesWithTheirCommaUpToOneWrittenOtherwise) {
  const struct {
    const char* text;
    const char* rows;
    const char* left;
  } cases[] = {
      {"0: 1.5, 1: -2, 2, 'a': \"b\", 3: 4", "0 1.5 | 1 -2 | 2 \"a\" \"b\"", " 3: 4"},
      {"7: 1e5,8:2E-3 , 9: 1d5,", "7 100000 | 8 0.002", " 9: 1d5,"},
      {"-0: -0, 0012: 1.250,", "-0 -0 | 12 1.25", ""},
      {"1, 2, 3, 4, 5, 6, 7: 8,", "1 2 3 4 5 6 7 8", ""},
      {"'': \"\", \"it's\": 'say \"hi\"',", "\"\" \"\" | \"it's\" \"say \"hi\"\"", ""},
      // Each of these is left whole to the scanner and the grammar.
      {"1, 2, 3, 4, 5, 6, 7, 8: 9,", "", "1, 2, 3, 4, 5, 6, 7, 8: 9,"},
      {"0 := 1,", "", "0 := 1,"},
      {"0 = 1,", "", "0 = 1,"},
      {"0: 1 + 2,", "", "0: 1 + 2,"},
      {"0: 2^2,", "", "0: 2^2,"},
      {"0: - 1,", "", "0: - 1,"},
      {"0: --1,", "", "0: --1,"},
      {"0: 1.5e,", "", "0: 1.5e,"},
      {"0: 1.5e+,", "", "0: 1.5e+,"},
      {"0: 1.,", "", "0: 1.,"},
      {"0: .5,", "", "0: .5,"},
      {"0: 1e400,", "", "0: 1e400,"},
      {"0: 0x1,", "", "0: 0x1,"},
      {"0: 2a,", "", "0: 2a,"},
      {"0: x,", "", "0: x,"},
      {"0: f'a',", "", "0: f'a',"},
      {"0: 'a\nb',", "", "0: 'a\nb',"},
      {"0: \"a", "", "0: \"a"},
      {"0: 5 # note\n,", "", "0: 5 # note\n,"},
      {"<0> 1,", "", "<0> 1,"},
      {"0: 1", "", "0: 1"},
      {"0:", "", "0:"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Read read = readFrom(c.text);
    EXPECT_EQ(read.rows, c.rows);
    EXPECT_EQ(read.left, c.left);
  }
}

// Lines move as the scanner moves them, a carriage return and line feed
// being one line end; the end stops after the last comma read.
TEST(ReadWrittenEntriesTest, MovesTheLocationOverLinesAndColumns) {
  const std::string file = "data.qrn";
  Location location{{&file, 5, 3}, {&file, 5, 10}};
  const Read read = readFrom("0: 1,\n 1: 2,\r\n\t2\r\n: 3,\r 3: 4,\n 4", location);
  EXPECT_EQ(read.rows, "0 1 | 1 2 | 2 3 | 3 4");
  EXPECT_EQ(read.left, "\n 4");
  EXPECT_EQ(location.end.line, 9);
  EXPECT_EQ(location.end.column, 7);
  EXPECT_EQ(location.end.file, &file);

  Location oneLine{{nullptr, 1, 1}, {nullptr, 1, 12}};
  EXPECT_EQ(readFrom(" 1: 2, 3: 4, x", oneLine).left, " x");
  EXPECT_EQ(oneLine.end.line, 1);
  EXPECT_EQ(oneLine.end.column, 24);
}

TEST(ReadWrittenEntriesTest, StopsAtAnInterrupt) {
  CellTable rows;
  Location location;
  const InterruptScope statement(InterruptScope::Use::StopStatements);
  InterruptScope::stopRunningStatements();
  qarn_test::expectError([&] { readWrittenEntries("0: 1, 1: 2,", rows, location); },
                         ErrorKind::InterruptedError, "statement interrupted");
}

class WrittenEntriesTest : public FrontendTest {
 protected:
  std::string entries(const std::string& name) {
    std::string text;
    for (const EntryPtr& entry : model().symbols().find(name)->entries()) {
      if (!text.empty()) text += "; ";
      text += entry->toString(1);
    }
    return text;
  }
};

// A long list crosses many refills of the scanner's buffer, so that entries
// are cut at every place; written `k: v`, it is read ahead, and written
// `<k> v`, the grammar reads it entry by entry. Both give the same entries.
TEST_F(WrittenEntriesTest, ALongListGivesWhatTheGrammarGivesEntryByEntry) {
  const char* const values[] = {"1.5", "-2", "1e-3", "7E+2", "0.000", "-0", "123456789012"};
  const char* const breaks[] = {" ", "\n", "\r\n", "\r", "  \t", ""};
  std::string readAhead = "param a := ", byGrammar = "param g := ";
  const int count = 40000;
  for (int i = 0; i < count; ++i) {
    const std::string key = i % 3 == 0   ? fmt::format("{}, \"k\"", i)
                            : i % 3 == 1 ? fmt::format("{}, 'q'", i)
                                         : fmt::format("-{}, \"n\"", i);
    const std::string value = values[i % 7];
    const std::string end = i + 1 < count ? std::string(",") + breaks[i % 6] : ";";
    readAhead += key + ": " + value + end;
    byGrammar += "<" + key + "> " + value + end;
  }
  run(readAhead);
  run(byGrammar);
  EXPECT_EQ(model().symbols().find("a")->entries().size(), size_t(count));
  EXPECT_EQ(entries("a"), entries("g"));
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print a[39999, \"k\"]; print a[-5, \"n\"];"); }),
            "-2\n0\n");
}

// An error after entries read ahead names its own line and column.
TEST_F(WrittenEntriesTest, AnErrorAfterEntriesReadAheadIsLocatedAsBefore) {
  EXPECT_EQ(errorOf("param p := 0: 1,\n 1: 2,\r\n 2: 3,\r 3: 4, 4 5;"),
            "*** File \"<stdin>\", line 4, column 10\n"
            "***    3: 4, 4 5;\n"
            "               ^\n"
            "SyntaxError: unexpected `number`");
  std::string list = "param p := ";
  for (int i = 0; i < 5000; ++i) list += fmt::format("{}: {}, ", i, i * 0.5);
  const std::string error = errorOf(list + "5000: 1.5e;");
  EXPECT_EQ(error.substr(0, error.find('\n')),
            fmt::format("*** File \"<stdin>\", line 1, column {}", list.size() + 10));
  EXPECT_EQ(error.substr(error.rfind('\n') + 1), "SyntaxError: unexpected `name`");
}

}  // namespace
}  // namespace core
