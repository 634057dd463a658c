// CSV cells and the table record: the cell rule, setters, rows and widths,
// and the text rendering.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "builtins/CSVReader.h"

namespace core {
namespace {

// The cell rule as written: a stream extraction of one double that consumes
// the whole text, and std::stod succeeding as well.
bool literalRule(const std::string& text) {
  std::istringstream stream(text);
  double value = 0;
  stream >> value;
  // Reaching the end of the text is what makes the rule cover all of it: for "12abc" the
  // extraction yields 12 but stops before the letters, so eof is not set and the text is refused.
  if (stream.fail() || !stream.eof()) return false;
  try {
    // The returned value is dropped, since only a throw counts: std::stod raises std::out_of_range
    // for a magnitude such as 1e400 that a double cannot hold.
    std::stod(text);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Relies on a default-constructed CSVRow already owning a cell vector, because the cells are moved
// into the vector that `cells` points at.
CSVRow row(std::vector<CSVField> cells) {
  CSVRow made;
  *made.cells = std::move(cells);
  return made;
}

TEST(CSVReaderTest, NewReaderDefaults) {
  CSVReader reader;
  EXPECT_EQ(reader.delimiter, ",");
  // -1 stands for "no header line", so the first line of the input becomes a row; a header value
  // of 0 takes that first line as names.
  EXPECT_EQ(reader.header, -1);
  EXPECT_EQ(reader.skip, -1);
  EXPECT_EQ(reader.collapse, 0);
  EXPECT_EQ(reader.encode, 1);
  EXPECT_TRUE(reader.useColumns.empty() && reader.indexColumns.empty() && reader.rows.empty() &&
              reader.headers.empty() && reader.widths.empty() && reader.dataColumnNames.empty());
  EXPECT_TRUE(reader.comment.empty() && reader.fileName.empty() && reader.pattern.empty() &&
              reader.indexColumnName.empty());
}

TEST(CSVReaderTest, CellsReadAsNumbersOnlyWhenTheWholeTextIsOne) {
  // `trimmed` is compared only for cells that stay text, so number rows leave it empty. The "-0"
  // row can expect 0 because the two zeros compare equal.
  const struct {
    const char* text;
    bool number;
    double value;
    const char* trimmed;
  } cases[] = {
      {" 42 ", true, 42, ""},    {"4e2", true, 400, ""},   {"1.", true, 1, ""},
      {"+.5", true, 0.5, ""},    {"-0", true, 0, ""},      {"\t7\r\n", true, 7, ""},
      {"12abc", false, 0, "12abc"}, {"inf", false, 0, "inf"}, {"nan", false, 0, "nan"},
      {"0x1A", false, 0, "0x1A"}, {"1e400", false, 0, "1e400"}, {"1e-400", false, 0, "1e-400"},
      {"1e", false, 0, "1e"},     {".", false, 0, "."},     {"1,5", false, 0, "1,5"},
      {" x ", false, 0, "x"},     {"", false, 0, ""},       {"1 2", false, 0, "1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CSVField cell = CSVField::fromText(c.text);
    // Fatal on purpose, so that number() is not called on a cell that was wrongly kept as text.
    ASSERT_EQ(cell.isNumber(), c.number);
    std::string trimmed = c.text;
    // literalRule needs bare text, as a trailing blank would stop the extraction before the end.
    // For empty text both searches give npos: the first erase does nothing harmful, and npos + 1
    // wraps to 0 in the second.
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    EXPECT_EQ(literalRule(trimmed), c.number);
    if (c.number)
      EXPECT_EQ(cell.number(), c.value);
    else
      EXPECT_EQ(cell.text(), c.trimmed);
  }
  // Edges of the fast test agree with the rule as written.
  for (const char* text :
       {"+5", "1e-310", "4.9e-324", "1.7976931348623157e308", "2e308", "-1e-400", "00", "1e+5",
        "1.e5", ".e5", "--1", "1-2", "+", "-.5e-3", "-inf", "infinity", "NaN", "-nan(1)"}) {
    double number = 0;
    // The two rules are compared with each other, not with a listed answer, because the C library
    // decides whether a subnormal such as 1e-310 counts as out of range.
    EXPECT_EQ(readsAsNumber(text, number), literalRule(text)) << text;
  }
  // A type letter overrides the guess from the content: 's' keeps a numeric cell as text, though
  // still trimmed, and 'n' asks for a number.
  EXPECT_EQ(CSVField::fromText(" 7 ", 's').text(), "7");
  EXPECT_FALSE(CSVField::fromText(" 7 ", 's').isNumber());
  EXPECT_EQ(CSVField::fromText(" 7 ", 'n').number(), 7);
}

TEST(CSVReaderTest, CellConversions) {
  CSVField cell(std::string("3.5"));
  EXPECT_TRUE(cell.toNumber());
  EXPECT_EQ(cell.number(), 3.5);
  CSVField word(std::string("abc"));
  // A failed conversion must leave the cell's text as it was.
  EXPECT_FALSE(word.toNumber());
  EXPECT_EQ(word.text(), "abc");
  CSVField quarter(0.25);
  EXPECT_TRUE(quarter.toText());
  // Reads the variant directly because text() also renders a number; std::get throws unless
  // toText() really replaced the stored double.
  EXPECT_EQ(std::get<std::string>(quarter.value), "0.25");
  // Widths count the "{:g}" text of numbers.
  EXPECT_EQ(CSVField(0.5).width(), 3u);
  // 1e20 prints as "1e+20", five characters.
  EXPECT_EQ(CSVField(1e20).width(), 5u);
  EXPECT_EQ(CSVField(2.0).width(), 1u);
}

TEST(CSVReaderTest, RowsAndWidths) {
  CSVReader reader;
  EXPECT_EQ(reader.columnCount(), 0u);
  reader.addRow(row({CSVField(1.0), CSVField(std::string("ab"))}));
  EXPECT_EQ(reader.columnWidths(), (std::vector<size_t>{1, 2}));
  // A row wider than the widths is refused and not kept.
  qarn_test::expectError(
      [&] { reader.addRow(row({CSVField(1.0), CSVField(2.0), CSVField(3.0)})); },
      ErrorKind::IOReadError, "row size not match");
  EXPECT_EQ(reader.rows.size(), 1u);
  // A row narrower than the widths is accepted. "100" widens the first column from 1 to 3, and the
  // second keeps its 2.
  reader.addRow(row({CSVField(100.0)}));
  EXPECT_EQ(reader.columnWidths(), (std::vector<size_t>{3, 2}));
  EXPECT_EQ(reader.columnCount(), 2u);
  reader.setUseColumns({1});
  // Once columns are selected, the selection is counted and not the two widths.
  EXPECT_EQ(reader.columnCount(), 1u);

  CSVReader named;
  named.setHeaders({"x", "y"});
  EXPECT_EQ(named.widths, (std::vector<size_t>{0, 0}));
  named.widths = {4, 4};
  named.setHeaders({"a"});
  // Names set zero widths only while there are none; widths already present survive, even when
  // fewer names come in.
  EXPECT_EQ(named.widths, (std::vector<size_t>{4, 4}));
}

TEST(CSVReaderTest, TextRendering) {
  CSVReader reader;
  reader.setHeaders({"x", "name"});
  EXPECT_EQ(reader.toString(), "");
  reader.addRow(row({CSVField(1.0), CSVField(std::string("ab"))}));
  reader.addRow(row({CSVField(10.5), CSVField(std::string("c"))}));
  EXPECT_EQ(reader.columnWidths(), (std::vector<size_t>{4, 2}));
  // Each cell is padded to its column's width and followed by one space, and no line feed ends the
  // last row. Widths come from the cells alone, so "name" overruns its width of 2, while "x" is
  // padded to 4.
  EXPECT_EQ(reader.toString(), "x    name \n1    ab \n10.5 c  ");
  // A used column without a name or width shows as an empty name of width 0.
  reader.setUseColumns({0, 1, 2});
  EXPECT_EQ(reader.toString(), "x    name  \n1    ab \n10.5 c  ");

  CSVReader unnamed;
  unnamed.addRow(row({CSVField(std::string("a"))}));
  // Without names the header line is still written: an empty name padded to width 1 plus the
  // separating space gives two blanks.
  EXPECT_EQ(unnamed.toString(), "  \na ");
}

}  // namespace
}  // namespace core
