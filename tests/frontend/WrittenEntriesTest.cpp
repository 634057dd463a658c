// Entries written out in full, read straight from an entry list's text: what
// is read, where it stops for the scanner and the grammar, the location, and
// whole lists that give what the grammar gives entry by entry.
#include <string>

#include "ReadAheadSupport.h"
#include "frontend/WrittenEntries.h"
#include "values/CellTable.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"

namespace core {
namespace {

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
    const TakenText read = readWith(readWrittenEntries, c.text);
    EXPECT_EQ(read.rows, c.rows);
    EXPECT_EQ(read.left, c.left);
  }
}

// Lines move as the scanner moves them, a carriage return and line feed
// being one line end; the end stops after the last comma read.
TEST(ReadWrittenEntriesTest, MovesTheLocationOverLinesAndColumns) {
  const std::string file = "data.qrn";
  Location location{{&file, 5, 3}, {&file, 5, 10}};
  const TakenText read =
      readWith(readWrittenEntries, "0: 1,\n 1: 2,\r\n\t2\r\n: 3,\r 3: 4,\n 4", location);
  EXPECT_EQ(read.rows, "0 1 | 1 2 | 2 3 | 3 4");
  EXPECT_EQ(read.left, "\n 4");
  EXPECT_EQ(location.end.line, 9);
  EXPECT_EQ(location.end.column, 7);
  EXPECT_EQ(location.end.file, &file);

  Location oneLine{{nullptr, 1, 1}, {nullptr, 1, 12}};
  EXPECT_EQ(readWith(readWrittenEntries, " 1: 2, 3: 4, x", oneLine).left, " x");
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

using WrittenEntriesTest = ReadAheadTest;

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
