/*
 * Chooses the set name and parameter names for a table, taking the explicit names or working them
 * out from the headers. The header path first checks that headers, widths and index columns agree,
 * because the later steps index the headers without a range check.
 */
#include "DataNames.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "builtins/CSVReader.h"

namespace qarn {

namespace {

// Every index column must name a header of its own.
void checkIndexColumns(const core::CSVReader& table) {
  const std::vector<size_t>& columns = table.indexColumns;
  for (size_t i = 0; i < columns.size(); ++i) {
    // This range check is what makes headers[column] valid in deriveDataNames().
    if (columns[i] >= table.headers.size())
      throw std::runtime_error("index column " + std::to_string(columns[i]) + " has no header");
    // Only the entries before i are searched: for {2, 0, 2} the last 2 is found in {2, 0}.
    if (std::find(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(i), columns[i]) !=
        columns.begin() + static_cast<std::ptrdiff_t>(i))
      throw std::runtime_error("index column " + std::to_string(columns[i]) + " listed twice");
  }
}

}  // namespace

DataNames deriveDataNames(const core::CSVReader& table) {
  // One explicit name alone is not enough and is ignored.
  if (!table.indexColumnName.empty() && !table.dataColumnNames.empty())
    return {table.indexColumnName, table.dataColumnNames};

  if (table.headers.empty()) throw std::runtime_error("row column names unspecified");
  if (table.headers.size() != table.widths.size())
    throw std::runtime_error("headers size not equal to column count");
  checkIndexColumns(table);

  DataNames names;
  // Headers are joined without a separator: a, b, x with index columns {1, 0} give "ba" and the
  // parameter x.
  for (size_t column : table.indexColumns) names.setName += table.headers[column];
  // Without index columns an empty set name is accepted.
  if (!table.indexColumns.empty() && names.setName.empty())
    throw std::runtime_error("index column name unspecified");

  for (size_t column = 0; column < table.headers.size(); ++column) {
    const bool isIndex = std::find(table.indexColumns.begin(), table.indexColumns.end(), column) !=
                         table.indexColumns.end();
    if (!isIndex) names.parameterNames.push_back(table.headers[column]);
  }
  if (names.parameterNames.empty()) throw std::runtime_error("row column names unspecified");
  return names;
}

}  // namespace qarn
