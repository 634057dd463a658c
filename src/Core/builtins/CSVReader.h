// core::CSVReader: a delimited text table in memory with the options that
// govern reading it (used columns, key columns, comment prefix, header line,
// skipped lines, delimiters, column types, charset). One reader serves the
// read_csv builtin, the data frame of the public interface and the data
// hand-over of the model instance.
//
//   CSVReader table;
//   table.setFileName("data.csv").setHeader(0).setDelimiter(";");
//   table.readFile();                      // rows and headers
//   fillParamsFromCsv(..., table);         // symbols from the rows
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "values/CellTable.h"

namespace core {

// One cell: a number or a text (UTF-8 after reading).
class CSVField {
 public:
  using Value = std::variant<double, std::string>;

  explicit CSVField(double number) : value(number) {}
  explicit CSVField(std::string text) : value(std::move(text)) {}
  // The text trimmed at both ends; a number when it reads completely as one.
  static CSVField fromText(std::string_view text);
  // With a type letter: only 'n' tries the number, any other letter keeps text.
  static CSVField fromText(std::string_view text, char type);

  bool isNumber() const { return value.index() == 0; }
  double number() const { return std::get<double>(value); }
  // Makes a text that reads as a number a number; false when it does not.
  bool toNumber();
  // Makes a number its "{:g}" text; true.
  bool toText();
  // The text, or the number in "{:g}" form; the cell is not changed.
  std::string text() const;
  // The byte length of text().
  size_t width() const;

  Value value;
};

// True when the whole trimmed text reads as one finite-range number: what a
// formatted stream extraction and std::stod both accept. `number` gets it.
bool readsAsNumber(std::string_view trimmed, double& number);

// One row: the cells in column order.
struct CSVRow {
  std::shared_ptr<std::vector<CSVField>> cells = std::make_shared<std::vector<CSVField>>();
  size_t size() const { return cells->size(); }
};

// The rows of a table, their cells held compactly (a number in eight bytes):
// a table of a million rows is read whole before its rows are used.
class CSVRows {
 public:
  size_t size() const { return cells_.rowCount(); }
  bool empty() const { return cells_.empty(); }
  // The cell count of row `row`.
  size_t rowSize(size_t row) const { return cells_.rowSize(row); }
  // Cell `column` of row `row`; std::out_of_range outside the table.
  CSVField at(size_t row, size_t column) const;
  void set(size_t row, size_t column, CSVField field);
  // Row `row` with its cells.
  CSVRow row(size_t row) const;
  void push_back(const CSVRow& row);
  void push_back(const std::vector<CSVField>& cells);
  void push_back(const std::vector<CSVField::Value>& cells);
  // A new row; the cells added next belong to it.
  void startRow() { cells_.startRow(); }
  void addCell(CSVField&& cell);
  // Appends the rows of `more`, which is left empty.
  void append(CSVRows&& more);
  // The cells themselves, numbered through the table.
  const CellTable& cells() const { return cells_; }

 private:
  // The position of the cell in cells_; std::out_of_range outside the table.
  size_t cellAt(size_t row, size_t column) const;
  void addValue(const CSVField::Value& value);

  CellTable cells_;
};

class CSVReader {
 public:
  // Fields in this order; new readers start with these values.
  std::vector<size_t> useColumns;
  std::vector<size_t> indexColumns;
  std::string comment;
  std::string fileName;
  // One letter per used column ('n' number, 's' text), or "n+" / "s+".
  std::string pattern;
  std::string delimiter = ",";
  int32_t header = -1;
  int32_t skip = -1;
  uint8_t collapse = 0;
  // 0 GBK, 1 UTF-8.
  int32_t encode = 1;
  CSVRows rows;
  std::vector<std::string> headers;
  std::string indexColumnName;
  std::vector<std::string> dataColumnNames;
  // One width per column: the byte length of the longest header name or
  // cell text (numbers in "{:g}" form). The rows read or added last may not
  // be measured into it yet; columnWidths() and toString() count them.
  std::vector<size_t> widths;

  CSVReader& setFileName(std::string name);
  CSVReader& setUseColumns(std::vector<size_t> columns);
  CSVReader& setIndexColumns(std::vector<size_t> columns);
  CSVReader& setComment(std::string prefix);
  CSVReader& setHeader(int32_t line);
  CSVReader& setSkip(int32_t lines);
  CSVReader& setDelimiter(std::string text);
  CSVReader& setPattern(std::string text);
  CSVReader& setEncode(int32_t charset);
  // Also gives a reader without widths one width 0 per name.
  CSVReader& setHeaders(std::vector<std::string> names);
  CSVReader& setIndexColumnName(std::string name);
  CSVReader& setDataColumnNames(std::vector<std::string> names);

  // The widths with every row measured.
  std::vector<size_t> columnWidths() const;
  // The used columns' count, else the first row's cell count, else 0.
  size_t columnCount() const;
  // Appends a row; a row with more cells than there are widths is refused
  // (IOReadError "row size not match") and not kept.
  void addRow(CSVRow row);
  void addRow(const std::vector<CSVField::Value>& cells);
  // Replaces one cell in place; the widths stay as they were.
  void setCell(size_t row, size_t column, CSVField field);
  // Column-aligned text: a header line, then one line per row.
  std::string toString() const;

  // Reads fileName: IOReadError "<name> open failed" when it cannot be opened.
  void readFile();
  // Appends the rows of a stream. A row whose cell count differs from the
  // read's first row, a read error or text that is not GBK (encode 0) is an
  // IOReadError naming the file and line; the reader then holds what it held
  // before. Blank lines are passed over.
  void read(std::istream& input);

  // The delimiter characters a delimiter text stands for ("\t", "\s+", ...);
  // "\s+" also sets collapse.
  std::string unescapeSeparator(const std::string& text);
  // The cells of one line.
  CSVRow splitLine(const std::string& line, const std::string& delimiters, char quote,
                   bool collapseBlanks, const std::string& typePattern) const;
  CSVRow split(const std::string& line) const;
  // Takes the header names from a line; the widths become their lengths.
  void readHeader(const std::string& line, const std::string& delimiters, char quote);

 private:
  class FieldStops;

  // Appends the rows of the stream's lines.
  void readLines(std::istream& input);
  // Appends the cells of one line to `rows` as a new row; their count.
  size_t addLineCells(std::string_view line, const FieldStops& stops, CSVRows& rows) const;
  // One trimmed cell: text when a pattern is set, else text or number.
  static CSVField cellOf(std::string_view text, const std::string& typePattern);
  // Hands each field of a line to `take(text, quoted)`; quoted texts come
  // as written between the quotes, with "" as one quote.
  template <typename Take>
  void splitFields(std::string_view line, const FieldStops& stops, char quote, bool collapseBlanks,
                   Take&& take) const;
  // The first row's size becomes the number of widths; IOReadError for a
  // row of more cells than that.
  void takeRowSize(size_t cells);
  // Widens the widths by the cells of the rows not yet measured.
  void measureRows();
  // `columns` widened by the cells of `table`'s rows from `first` on.
  static void widenBy(std::vector<size_t>& columns, const CSVRows& table, size_t first);

  // The 1-based number of the line being read, for messages.
  int64_t lineNumber_ = 0;
  // The rows before this one are measured into `widths`.
  size_t measuredRows_ = 0;
};

}  // namespace core
