// qarn::DataFrame over a shared core::CSVReader: options, cells, rows and
// reading; the table's own operations do the work.
#include "qarn/DataFrame.h"

#include "InterruptibleCall.h"
#include "builtins/CSVReader.h"

namespace qarn {

namespace {

// std::get_if gives null when the value is not a double, so the second line is reached only for
// other values; std::get would throw std::bad_variant_access if such a value were not a string.
core::CSVField fieldOf(const DataElem& value) {
  if (const double* number = std::get_if<double>(&value)) return core::CSVField(*number);
  return core::CSVField(std::get<std::string>(value));
}

}  // namespace

// The table is created here, and the other constructor delegates to this one, which is why the
// members can use table_ without testing it for null.
DataFrame::DataFrame() : table_(std::make_shared<core::CSVReader>()) {}

// Delegating first makes the table exist before the body stores the column choices in it.
DataFrame::DataFrame(const std::vector<std::size_t>& useColumns,
                     const std::vector<std::size_t>& indexColumns)
    : DataFrame() {
  table_->setUseColumns(useColumns).setIndexColumns(indexColumns);
}

// --- options ---------------------------------------------------------------------

DataFrame& DataFrame::setUseColumns(const std::vector<std::size_t>& columns) {
  // The setters store straight into the table and return the frame, not the table, so that calls
  // can be chained on the frame.
  table_->setUseColumns(columns);
  return *this;
}

DataFrame& DataFrame::setIndexColumns(const std::vector<std::size_t>& columns) {
  table_->setIndexColumns(columns);
  return *this;
}

DataFrame& DataFrame::setIndexColumnName(const std::string& name) {
  table_->setIndexColumnName(name);
  return *this;
}

DataFrame& DataFrame::setDataColumnNames(const std::vector<std::string>& names) {
  table_->setDataColumnNames(names);
  return *this;
}

DataFrame& DataFrame::setHeaders(const std::vector<std::string>& headers) {
  table_->setHeaders(headers);
  return *this;
}

DataFrame& DataFrame::setPattern(const std::string& pattern) {
  table_->setPattern(pattern);
  return *this;
}

DataFrame& DataFrame::setDelimiter(const std::string& delimiter) {
  table_->setDelimiter(delimiter);
  return *this;
}

DataFrame& DataFrame::setComment(const std::string& comment) {
  table_->setComment(comment);
  return *this;
}

DataFrame& DataFrame::setHeader(int line) {
  table_->setHeader(line);
  return *this;
}

DataFrame& DataFrame::setSkip(int lines) {
  table_->setSkip(lines);
  return *this;
}

DataFrame& DataFrame::setEncode(ENCODE encode) {
  // The table keeps the encoding as a plain int32_t; getEncode() casts it back, so both casts must
  // change together if the stored type does.
  table_->setEncode(static_cast<int32_t>(encode));
  return *this;
}

// The getters return by value, so changing a returned list leaves the table as it was; a change
// has to go through the setter.
std::vector<std::size_t> DataFrame::getUseColumns() const { return table_->useColumns; }
std::vector<std::size_t> DataFrame::getIndexColumns() const { return table_->indexColumns; }
std::string DataFrame::getIndexColumnName() const { return table_->indexColumnName; }
std::vector<std::string> DataFrame::getDataColumnNames() const { return table_->dataColumnNames; }
std::vector<std::string> DataFrame::getHeaders() const { return table_->headers; }
std::string DataFrame::getPattern() const { return table_->pattern; }
std::string DataFrame::getDelimiter() const { return table_->delimiter; }
std::string DataFrame::getComment() const { return table_->comment; }
int DataFrame::getHeader() const { return table_->header; }
int DataFrame::getSkip() const { return table_->skip; }
ENCODE DataFrame::getEncode() const { return static_cast<ENCODE>(table_->encode); }
std::size_t DataFrame::getRowCount() const { return table_->rows.size(); }
// The count comes from the column widths and not from the headers. deriveDataNames() compares
// these two sizes and refuses a table where they differ.
std::size_t DataFrame::getColumnCount() const { return table_->widths.size(); }

// --- cells and rows --------------------------------------------------------------

DataElem DataFrame::getValue(std::size_t row, std::size_t column) const {
  // The cell is a local object, so moving its string out below cannot empty the one in the table.
  // A number comes back as the double alternative, anything else as the string.
  core::CSVField cell = table_->rows.at(row, column);
  if (cell.isNumber()) return cell.number();
  return std::get<std::string>(std::move(cell.value));
}

DataFrame& DataFrame::setValue(std::size_t row, std::size_t column, const DataElem& value) {
  // The write goes through setCell() and not into rows directly, which leaves the table in charge
  // of its own cells.
  table_->setCell(row, column, fieldOf(value));
  return *this;
}

DataFrame& DataFrame::addRow(const std::vector<DataElem>& cells) {
  table_->addRow(cells);
  return *this;
}

// --- reading and text ------------------------------------------------------------

// The options are stored again through their setters, so a read always
// starts from what the frame shows.
DataFrame& DataFrame::readCSV(const std::string& path) {
  // This must come first and stay a named local: its constructor stops the call if an interrupt is
  // already pending, before the file name changes, and its scope has to last until readFile() is
  // done.
  const InterruptibleCall call;
  table_->setFileName(path);
  table_->setComment(table_->comment).setHeader(table_->header).setSkip(table_->skip);
  table_->setEncode(table_->encode);
  table_->readFile();
  return *this;
}

DataFrame& DataFrame::readCSV(const std::string& path, const std::string& pattern, int header,
                              int skip, const std::string& delimiter, const std::string& comment,
                              ENCODE encode) {
  // The options are stored before the other overload runs because it takes them from the table.
  // They stay in force for later readCSV(path) calls. The interrupt scope opens only in that
  // overload, so a stop at its start leaves the new options stored without a read.
  table_->setHeader(header).setSkip(skip).setPattern(pattern).setDelimiter(delimiter);
  table_->setComment(comment).setEncode(static_cast<int32_t>(encode));
  return readCSV(path);
}

std::string DataFrame::toString() const {
  // The scope covers the building of the text, since the returned value is made before the local
  // is destroyed.
  const InterruptibleCall call;
  return table_->toString();
}

}  // namespace qarn
