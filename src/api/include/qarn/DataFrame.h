// qarn::DataFrame: a table of numbers and texts with column headers, index
// columns and names, filled row by row or read from a CSV file and handed to
// a model with QARN::setData. Copies share one table.
//
//   qarn::DataFrame prices;
//   prices.setHeaders({"item", "price"}).setIndexColumns({0});
//   prices.addRow({std::string("tea"), 2.5}).addRow({std::string("milk"), 1.0});
//   model.setData(prices);   // the set "item" and the parameter "price"
//
// Throws qarn::Exception with the kinds named below, and std::out_of_range
// for a cell outside the table.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "qarn/Exception.h"

namespace core {
class CSVReader;
}

// The text encoding of CSV input; GBK is converted to UTF-8 as it is read.
enum class ENCODE { GBK = 0, UTF8 = 1 };

namespace qarn {

class QARN;

// One cell: a number or a text.
using DataElem = std::variant<double, std::string>;

class DataFrame {
 public:
  DataFrame();
  DataFrame(const std::vector<std::size_t>& useColumns,
            const std::vector<std::size_t>& indexColumns);

  DataFrame& setUseColumns(const std::vector<std::size_t>& columns);
  DataFrame& setIndexColumns(const std::vector<std::size_t>& columns);
  DataFrame& setIndexColumnName(const std::string& name);
  DataFrame& setDataColumnNames(const std::vector<std::string>& names);
  // A table without column widths gets one width 0 per header.
  DataFrame& setHeaders(const std::vector<std::string>& headers);
  DataFrame& setPattern(const std::string& pattern);
  DataFrame& setDelimiter(const std::string& delimiter);
  DataFrame& setComment(const std::string& comment);
  DataFrame& setHeader(int line);
  DataFrame& setSkip(int lines);
  DataFrame& setEncode(ENCODE encode);

  std::vector<std::size_t> getUseColumns() const;
  std::vector<std::size_t> getIndexColumns() const;
  std::string getIndexColumnName() const;
  std::vector<std::string> getDataColumnNames() const;
  std::vector<std::string> getHeaders() const;
  std::string getPattern() const;
  std::string getDelimiter() const;
  std::string getComment() const;
  int getHeader() const;
  int getSkip() const;
  ENCODE getEncode() const;
  std::size_t getRowCount() const;
  // The number of column widths, fixed by the first row or by setHeaders.
  std::size_t getColumnCount() const;

  // std::out_of_range outside the rows or the row's cells.
  DataElem getValue(std::size_t row, std::size_t column) const;
  DataFrame& setValue(std::size_t row, std::size_t column, const DataElem& value);
  // IOReadError "row size not match" for more cells than columns.
  DataFrame& addRow(const std::vector<DataElem>& cells);

  // Appends the rows of a CSV file read with the frame's options. A SIGINT
  // stops the read as it stops QARN::eval, and the frame stays as it was.
  // IOReadError for a file that cannot be read or a row of another size.
  DataFrame& readCSV(const std::string& path);
  DataFrame& readCSV(const std::string& path, const std::string& pattern, int header, int skip,
                     const std::string& delimiter, const std::string& comment, ENCODE encode);

  // A header line, then one line per row, cells padded to their column width.
  // A SIGINT stops it as it stops QARN::eval.
  std::string toString() const;

 private:
  friend class QARN;

  std::shared_ptr<core::CSVReader> table_;
};

}  // namespace qarn
