// Reading delimited text files into a CSV table: headers, comments, skipped
// lines, delimiters, quoted fields, GBK, and malformed input.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuiltinsFixture.h"
#include "builtins/CSVReader.h"

namespace core {
namespace {

// The cells of every row: numbers in "{:g}" form, texts quoted.
std::vector<std::string> cellsOf(const CSVReader& reader) {
  std::vector<std::string> rows;
  for (size_t r = 0; r < reader.rows.size(); ++r) {
    std::string text;
    const CSVRow row = reader.rows.row(r);
    for (const CSVField& cell : *row.cells) {
      if (!text.empty()) text += ' ';
      text += cell.isNumber() ? cell.text() : "'" + cell.text() + "'";
    }
    rows.push_back(text);
  }
  return rows;
}

using Rows = std::vector<std::string>;
using Names = std::vector<std::string>;
using Widths = std::vector<size_t>;

CSVReader readText(const std::string& text, CSVReader reader = CSVReader()) {
  reader.setFileName("t.csv");
  std::istringstream input(text);
  reader.read(input);
  return reader;
}

using CSVReadingTest = BuiltinsTest;

TEST_F(CSVReadingTest, HeaderCommentAndSkip) {
  CSVReader headed = readText("a,b\n1,2\n3,4\n", CSVReader().setHeader(0));
  EXPECT_EQ(headed.headers, (Names{"a", "b"}));
  EXPECT_EQ(cellsOf(headed), (Rows{"1 2", "3 4"}));
  EXPECT_EQ(headed.columnWidths(), (Widths{1, 1}));

  EXPECT_EQ(cellsOf(readText("x,y\n1,2\n", CSVReader().setSkip(1))), Rows{"1 2"});
  // The header line is taken before the comment and skip tests; rows above it stay rows,
  // and its names set the widths anew.
  CSVReader below =
      readText("100,2,300\n3,4,5\nab,x\n5,6,7\n", CSVReader().setHeader(2).setSkip(-1));
  EXPECT_EQ(cellsOf(below), (Rows{"100 2 300", "3 4 5", "5 6 7"}));
  EXPECT_EQ(below.headers, (Names{"ab", "x"}));
  EXPECT_EQ(below.columnWidths(), (Widths{2, 1, 3}));
  CSVReader hidden = readText("#x,y\n1,2\n", CSVReader().setHeader(0).setComment("#").setSkip(5));
  EXPECT_EQ(hidden.headers, (Names{"#x", "y"}));
  EXPECT_TRUE(hidden.rows.empty());

  EXPECT_EQ(cellsOf(readText("#c,1\n #d,2\n", CSVReader().setComment("#"))), Rows{"'#d' 2"});
  // More used columns than names: the names go last.
  CSVReader used = readText("p,q\n", CSVReader().setHeader(0).setUseColumns({0, 1, 2, 3}));
  EXPECT_EQ(used.headers, (Names{"", "", "p", "q"}));
  EXPECT_EQ(used.columnWidths(), (Widths{0, 0, 1, 1}));
}

TEST_F(CSVReadingTest, DelimitersAndEmptyFields) {
  const struct {
    const char* delimiter;
    const char* line;
    const char* cells;
  } cases[] = {
      {";,", "1;2,3", "1 2 3"},
      {"\\t", "1\t2\t 3", "1 2 3"},
      {"\\s+", "1  2\t3   ", "1 2 3"},
      {"\\s", "1  2", "1 2"},
      {",", "a,,b", "'a' 'b'"},
      {",", ",a", "'a'"},
      {",", "1,2\r", "1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(cellsOf(readText(c.line, CSVReader().setDelimiter(c.delimiter))), Rows{c.cells});
  }

  CSVReader escapes;
  EXPECT_EQ(escapes.unescapeSeparator("\\n\\r\\t\\x;"), "\n\r\tx;");
  EXPECT_EQ(escapes.unescapeSeparator("\\s"), " \t");
  EXPECT_EQ(escapes.collapse, 0);
  EXPECT_EQ(escapes.unescapeSeparator("a\\"), "a\\");
  EXPECT_EQ(escapes.unescapeSeparator("\\s+"), " \t");
  EXPECT_EQ(escapes.collapse, 1);

  // A patterned table keeps every cell as text for the loader to convert.
  EXPECT_EQ(cellsOf(readText("1,x\n", CSVReader().setPattern("nn"))), Rows{"'1' 'x'"});
}

TEST_F(CSVReadingTest, HeadersAndWidthsFollowWiderRows) {
  CSVReader reader = readText(",x,y\n0,1,long\n", CSVReader().setHeader(0));
  EXPECT_EQ(reader.headers, (Names{"", "x", "y"}));
  EXPECT_EQ(reader.columnWidths(), (Widths{1, 1, 4}));

  // A second read appends; its wider rows pad names and widths at the front.
  std::istringstream wider("10,20,300,4\n");
  reader.setHeader(-1).read(wider);
  EXPECT_EQ(cellsOf(reader), (Rows{"0 1 'long'", "10 20 300 4"}));
  EXPECT_EQ(reader.headers, (Names{"", "", "x", "y"}));
  EXPECT_EQ(reader.columnWidths(), (Widths{2, 2, 3, 4}));

  // Carriage-return line ends give the same names and cells.
  CSVReader crlf = readText("a ,b\r\n1,2\r\n", CSVReader().setHeader(0));
  EXPECT_EQ(crlf.headers, (Names{"a", "b"}));
  EXPECT_EQ(cellsOf(crlf), Rows{"1 2"});
}

TEST_F(CSVReadingTest, QuotedFields) {
  const struct {
    const char* line;
    const char* cells;
  } cases[] = {
      {R"("a,b",2)", "'a,b' 2"},
      {R"("say ""hi""",x)", R"('say "hi"' 'x')"},
      {R"("",1)", "'' 1"},
      {R"( "q" ,"42")", "'q' '42'"},
      {R"(1,"two words")", "1 'two words'"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellsOf(readText(c.line)), Rows{c.cells}) << c.line;
  EXPECT_EQ(readText("\"x,y\",z\n", CSVReader().setHeader(0)).headers, (Names{"x,y", "z"}));

  qarn_test::expectError([] { readText("1,2\n\"open,1\n"); }, ErrorKind::IOReadError,
                         "unmatched quote in file: t.csv line 2");
  qarn_test::expectError([] { readText("\"a\"b,1\n"); }, ErrorKind::IOReadError,
                         "text after the closing quote in file: t.csv line 1");
}

TEST_F(CSVReadingTest, ARowOfAnotherSizeFailsAndKeepsTheEarlierTable) {
  // Blank lines are passed over, even before the first row.
  EXPECT_EQ(cellsOf(readText("\n  \n1,2\n\n3,4\n")), (Rows{"1 2", "3 4"}));

  CSVReader reader = readText("a,b\n100,2\n", CSVReader().setHeader(0));
  reader.setDelimiter(";");
  std::istringstream shorter("p;q\n5;6\n7\n");
  qarn_test::expectError([&] { reader.read(shorter); }, ErrorKind::IOReadError,
                         "row size not match in file: t.csv line 3: 1 cells where the first row "
                         "has 2");
  EXPECT_EQ(cellsOf(reader), Rows{"100 2"});
  EXPECT_EQ(reader.headers, (Names{"a", "b"}));
  EXPECT_EQ(reader.columnWidths(), (Widths{3, 1}));
  EXPECT_EQ(reader.delimiter, ";");
}

// Gives its text, then fails as a device might.
class FailingBuffer : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;

 protected:
  int_type underflow() override {
    if (gptr() == egptr()) throw std::runtime_error("device gone");
    return std::stringbuf::underflow();
  }
};

TEST_F(CSVReadingTest, LinesAcrossBufferEndsAndFailedReads) {
  // Files and other streams are read 64 KiB a time (a file's in place, in
  // its own buffer): the block may end anywhere in a line, at its line feed,
  // or after it.
  for (size_t pad = 65536 - 9; pad <= 65536 + 1; ++pad) {
    SCOPED_TRACE(pad);
    const std::string text = std::string(pad, 'x') + ",1\r\n22,33\n44,55";
    const Rows expected{"'" + std::string(pad, 'x') + "' 1", "22 33", "44 55"};
    CSVReader table;
    table.setFileName(write("cut.csv", text));
    table.readFile();
    EXPECT_EQ(cellsOf(table), expected);
    EXPECT_EQ(cellsOf(readText(text)), expected);
  }

  // A stream that fails ends the read with an error at the line it was
  // reading, and the line it had begun is not taken.
  CSVReader reader = readText("a,b\n1,2\n", CSVReader().setHeader(0));
  FailingBuffer failing("3,4\n5");
  std::istream input(&failing);
  qarn_test::expectError([&] { reader.setHeader(-1).read(input); }, ErrorKind::IOReadError,
                         "read error in file: t.csv line 2");
  EXPECT_EQ(cellsOf(reader), Rows{"1 2"});
}

TEST_F(CSVReadingTest, FilesAndGbk) {
  CSVReader missing;
  missing.setFileName("x.csv");
  qarn_test::expectError([&] { missing.readFile(); }, ErrorKind::IOReadError, "x.csv open failed");

  CSVReader gbk;
  gbk.setFileName(fixture("gbk.csv")).setHeader(0).setEncode(0);
  gbk.readFile();
  EXPECT_EQ(gbk.headers, (Names{"名称", "数量"}));
  EXPECT_EQ(cellsOf(gbk), (Rows{"'苹果' 3", "'香蕉' 12"}));
  EXPECT_EQ(gbk.columnWidths(), (Widths{6, 6}));

  // A line far beyond any fixed area: 400 characters of two bytes each.
  std::string wide;
  for (int i = 0; i < 400; ++i) wide += "\xD6\xD0\xCE\xC4";
  std::string expected;
  for (int i = 0; i < 400; ++i) expected += "中文";
  CSVReader longLine;
  longLine.setFileName(write("long.csv", wide + ",1\n")).setEncode(0);
  longLine.readFile();
  EXPECT_EQ(cellsOf(longLine), Rows{"'" + expected + "' 1"});

  for (const char* bad : {"ok,1\n\xFF\xFF,2\n", "ok,1\nx\xD6\n"}) {
    CSVReader reader;
    reader.setFileName(write("bad.csv", bad)).setEncode(0);
    qarn_test::expectError([&] { reader.readFile(); }, ErrorKind::IOReadError,
                           "text is not GBK in file: " + path("bad.csv") + " line 2");
    EXPECT_TRUE(reader.rows.empty());
  }
}

}  // namespace
}  // namespace core
