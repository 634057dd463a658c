// Parameters declared from data functions: the rows of a CSV table
// (read_csv, and the model instance's data hand-over) or a vector or matrix
// of ones or zeros. Symbols are built aside and registered only when the
// whole table has loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

class CSVReader;

// The declaration `param : I : a b := read_csv(...)`: children 0 the index-set
// name (empty for none), 1 the parameter names, 2 the function name, 3 the
// call's arguments. Sets the node's value to void.
const NodePtr& paramFromReadCsv(const NodePtr& node);
// Declares, from the table's rows, the index set `indexSetName` (when not
// empty) and the parameters `names` (name elements, `count` of them) in the
// model instance's symbol registry. With one name, no index set and more
// than one column, the whole table becomes that parameter, keyed by
// (row, column). Diagnostics go to standard error; a table that does not fit
// the declaration is a core::Exception and declares nothing.
void fillParamsFromCsv(std::string_view indexSetName, const ListPtr& names, size_t count,
                       ModelInstance* instance, const CSVReader& reader);
// The same with `useColumns` in place of the table's own columns in use.
void fillParamsFromCsv(std::string_view indexSetName, const ListPtr& names, size_t count,
                       ModelInstance* instance, const CSVReader& reader,
                       const std::vector<size_t>& useColumns);
// The type letter of column `position`: 'n', 's', or '\0' for an empty pattern;
// a letter it cannot find is 's' with a warning.
char parseColumnPattern(const std::string& pattern, size_t position);
void setSymbolShape(const SymbolPtr& symbol, const std::vector<int64_t>& sizes);

// The declaration `param p := Ones(3, 2);` (or Zeros): children 1 the names
// (the first is declared), 2 the function name, 3 the call's arguments.
const NodePtr& paramFromOnesZeros(const NodePtr& node);

}  // namespace core
