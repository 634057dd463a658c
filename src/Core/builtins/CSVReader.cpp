// CSV cells and the table record: setters, appending rows, text rendering.
#include "builtins/CSVReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/Numbers.h"
#include "values/TextSink.h"

namespace core {

namespace {

constexpr std::string_view kTrimmed = " \n\r\t\v\f";

bool isTrimmed(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view text) {
  if (text.empty() || (!isTrimmed(text.front()) && !isTrimmed(text.back()))) return text;
  const size_t first = text.find_first_not_of(kTrimmed);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

}  // namespace

// --- cells ----------------------------------------------------------------------

bool readsAsNumber(std::string_view trimmed, double& number) {
  // std::from_chars agrees with strtod on plain decimal text and is faster.
  // What it reads whole into a normal number or zero is a sign, digits, a
  // point and an exponent; its inf and nan are refused below.
  double quick = 0;
  const char* last = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), last, quick);
  if (error == std::errc() && stop == last) {
    const int kind = std::fpclassify(quick);
    if (kind == FP_NORMAL || kind == FP_ZERO) {
      number = quick;
      return true;
    }
  }
  // The stream extraction takes only a sign, digits, one point and an
  // exponent; it refuses inf, nan and hexadecimal forms that std::stod takes.
  if (trimmed.empty() || trimmed.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
    return false;
  // A leading '+', subnormal results and failures are left to strtod.
  const std::string text(trimmed);
  char* end = nullptr;
  errno = 0;
  const double value = strtodInCLocale(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  number = value;
  return true;
}

CSVField CSVField::fromText(std::string_view text) {
  const std::string_view trimmed = trim(text);
  double number = 0;
  if (readsAsNumber(trimmed, number)) return CSVField(number);
  return CSVField(std::string(trimmed));
}

CSVField CSVField::fromText(std::string_view text, char type) {
  if (type == 'n') return fromText(text);
  return CSVField(std::string(trim(text)));
}

bool CSVField::toNumber() {
  if (isNumber()) return true;
  double number = 0;
  if (!readsAsNumber(trim(std::get<std::string>(value)), number)) return false;
  value = number;
  return true;
}

bool CSVField::toText() {
  if (isNumber()) value = fmt::format("{:g}", number());
  return true;
}

std::string CSVField::text() const {
  return isNumber() ? fmt::format("{:g}", number()) : std::get<std::string>(value);
}

size_t CSVField::width() const {
  return isNumber() ? fmt::formatted_size("{:g}", number()) : std::get<std::string>(value).size();
}

// --- setters --------------------------------------------------------------------

CSVReader& CSVReader::setFileName(std::string name) {
  fileName = std::move(name);
  return *this;
}

CSVReader& CSVReader::setUseColumns(std::vector<size_t> columns) {
  useColumns = std::move(columns);
  return *this;
}

CSVReader& CSVReader::setIndexColumns(std::vector<size_t> columns) {
  indexColumns = std::move(columns);
  return *this;
}

CSVReader& CSVReader::setComment(std::string prefix) {
  comment = std::move(prefix);
  return *this;
}

CSVReader& CSVReader::setHeader(int32_t line) {
  header = line;
  return *this;
}

CSVReader& CSVReader::setSkip(int32_t lines) {
  skip = lines;
  return *this;
}

CSVReader& CSVReader::setDelimiter(std::string text) {
  delimiter = std::move(text);
  return *this;
}

CSVReader& CSVReader::setPattern(std::string text) {
  pattern = std::move(text);
  return *this;
}

CSVReader& CSVReader::setEncode(int32_t charset) {
  encode = charset;
  return *this;
}

CSVReader& CSVReader::setHeaders(std::vector<std::string> names) {
  headers = std::move(names);
  if (widths.empty()) widths.assign(headers.size(), 0);
  return *this;
}

CSVReader& CSVReader::setIndexColumnName(std::string name) {
  indexColumnName = std::move(name);
  return *this;
}

CSVReader& CSVReader::setDataColumnNames(std::vector<std::string> names) {
  dataColumnNames = std::move(names);
  return *this;
}

// --- rows -------------------------------------------------------------------------

size_t CSVRows::cellAt(size_t row, size_t column) const {
  if (row >= size() || column >= rowSize(row))
    throw std::out_of_range(fmt::format("no cell {} in row {} of {} rows", column, row, size()));
  return cells_.rowStart(row) + column;
}

CSVField CSVRows::at(size_t row, size_t column) const {
  const size_t cell = cellAt(row, column);
  if (cells_.isText(cell)) return CSVField(cells_.text(cell));
  return CSVField(cells_.number(cell));
}

void CSVRows::set(size_t row, size_t column, CSVField field) {
  const size_t cell = cellAt(row, column);
  if (field.isNumber())
    cells_.setNumber(cell, field.number());
  else
    cells_.setText(cell, std::get<std::string>(std::move(field.value)));
}

CSVRow CSVRows::row(size_t row) const {
  CSVRow made;
  made.cells->reserve(rowSize(row));
  for (size_t column = 0; column < rowSize(row); ++column) made.cells->push_back(at(row, column));
  return made;
}

void CSVRows::push_back(const CSVRow& row) { push_back(*row.cells); }

void CSVRows::push_back(const std::vector<CSVField>& cells) {
  cells_.startRow();
  for (const CSVField& cell : cells) addValue(cell.value);
}

void CSVRows::push_back(const std::vector<CSVField::Value>& cells) {
  cells_.startRow();
  for (const CSVField::Value& cell : cells) addValue(cell);
}

void CSVRows::addValue(const CSVField::Value& value) {
  if (const double* number = std::get_if<double>(&value))
    cells_.addNumber(*number);
  else
    cells_.addText(std::get<std::string>(value));
}

void CSVRows::addCell(CSVField&& cell) {
  if (cell.isNumber())
    cells_.addNumber(cell.number());
  else
    cells_.addText(std::get<std::string>(std::move(cell.value)));
}

void CSVRows::append(CSVRows&& more) {
  if (empty())
    cells_ = std::move(more.cells_);
  else
    cells_.append(more.cells_);
  more.cells_.clear();
}

// --- rows and text ----------------------------------------------------------------

size_t CSVReader::columnCount() const {
  if (!useColumns.empty()) return useColumns.size();
  return rows.empty() ? 0 : rows.rowSize(0);
}

void CSVReader::addRow(CSVRow row) {
  takeRowSize(row.size());
  rows.push_back(row);
}

void CSVReader::addRow(const std::vector<CSVField::Value>& cells) {
  takeRowSize(cells.size());
  rows.push_back(cells);
}

void CSVReader::takeRowSize(size_t cells) {
  if (widths.empty()) widths.assign(cells, 0);
  if (widths.size() < cells) raise(ErrorKind::IOReadError, "row size not match");
}

void CSVReader::setCell(size_t row, size_t column, CSVField field) {
  // The widths keep the cell's old text.
  measureRows();
  rows.set(row, column, std::move(field));
}

// The widths matter only to the table's text, and "{:g}" of every number
// would cost a read a good part of its time: rows are measured only when
// the widths are asked for, or before a change would make them differ.
void CSVReader::widenBy(std::vector<size_t>& columns, const CSVRows& table, size_t first) {
  for (size_t r = first; r < table.size(); ++r) {
    checkStatementInterrupt();
    const size_t cells = std::min(table.rowSize(r), columns.size());
    for (size_t j = 0; j < cells; ++j) columns[j] = std::max(columns[j], table.at(r, j).width());
  }
}

void CSVReader::measureRows() {
  widenBy(widths, rows, measuredRows_);
  measuredRows_ = rows.size();
}

std::vector<size_t> CSVReader::columnWidths() const {
  std::vector<size_t> columns = widths;
  widenBy(columns, rows, measuredRows_);
  return columns;
}

std::string CSVReader::toString() const {
  if (useColumns.empty() && rows.empty()) return {};
  const size_t columns = columnCount();
  const std::vector<size_t> measured = columnWidths();
  // A column without a name or a width shows as an empty name of width 0.
  auto widthOf = [&measured](size_t j) { return j < measured.size() ? measured[j] : 0; };
  // Every line takes at least its columns' widths and a blank after each:
  // text of megabytes is laid out once instead of copied as it grows. The
  // widths count bytes, the padding characters, so a line of characters
  // wider than a byte takes more, up to twice its widths: such text gets
  // more room as it goes, a megabyte at a time between looks at Ctrl-C.
  size_t lineBytes = 1;
  for (size_t j = 0; j < columns; ++j) lineBytes += widthOf(j) + 1;
  const size_t longestLine = 2 * lineBytes;
  std::string text;
  text.reserve(lineBytes * (rows.size() + 1) + longestLine);
  for (size_t i = 0; i < columns; ++i)
    text += fmt::format("{:<{}} ", i < headers.size() ? headers[i] : std::string(), widthOf(i));
  for (size_t r = 0; r < rows.size(); ++r) {
    checkStatementInterrupt();
    if (text.capacity() - text.size() < longestLine)
      reserveText(text, std::max(2 * text.capacity(), text.size() + longestLine));
    if (!text.empty()) text += '\n';
    for (size_t j = 0; j < rows.rowSize(r); ++j)
      text += fmt::format("{:<{}} ", rows.at(r, j).text(), widthOf(j));
  }
  return text;
}

}  // namespace core
