// Parameters and their index set from the rows of a CSV table.
#include <fmt/format.h>

#include <algorithm>
#include <any>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "algebra/Shape.h"
#include "builtins/CSVReader.h"
#include "builtins/DataFunctions.h"
#include "builtins/ErrorReplacement.h"
#include "builtins/ModuleRegistry.h"
#include "frontend/BaseParser.h"
#include "sets/KeySetBuilder.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "sets/SetAlgebra.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/List.h"
#include "values/OutOfMemory.h"
#include "values/StringPool.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Caps the warnings about short rows for one table; rows past the cap are still skipped, but
// silently.
constexpr int32_t kShortRowWarnings = 20;
// Closing phrases of the number warning: key columns and matrix mode, data columns.
constexpr const char* kKeyReplacement = ", use 0 as replacement. ";
constexpr const char* kDataReplacement = ", use 0 as replacement.";

using CellValue = std::variant<double, std::string>;

// A cell as the column's type letter wants it; a text that is no number under
// 'n' is 0 with a warning.
CellValue convertCell(const CellTable& cells, size_t cell, char letter, const char* closing) {
  const bool text = cells.isText(cell);
  // The "{:g}" form keeps six significant digits, so a number cell 1234567 becomes the text
  // "1.23457e+06". Cells read while a pattern was set are already text and keep their spelling,
  // such as "007".
  if (letter == 's' && !text) return CSVField(cells.number(cell)).text();
  // Covers letter '\0' (no pattern) as well: the cell passes on as it is stored, number or text.
  if (letter != 'n' || !text) {
    if (text) return cells.text(cell);
    return cells.number(cell);
  }
  // The conversion works on a copy, so the table keeps its text and can be used again with other
  // letters.
  CSVField number(cells.text(cell));
  if (number.toNumber()) return number.number();
  std::cerr << "read_csv() warning: failed to recognize double: " << cells.text(cell) << closing
            << std::endl;
  return 0.0;
}

ElemPtr elemOf(CellValue&& value) {
  if (const double* number = std::get_if<double>(&value)) return sharedNumberElem(*number);
  return makeElem(std::get<std::string>(value));
}

// Adds the value under `key`: numbers by value, so that the parameter keeps
// no entry object for them.
void addValue(Symbol& parameter, const TuplePtr& key, CellValue&& value) {
  if (const double* number = std::get_if<double>(&value))
    parameter.addNumber(key, *number);
  else
    parameter.addEntry(makeEntry(key, std::get<std::string>(std::move(value))));
}

// Names data row `row` (counted from 0) of the table for the warning about a
// repeated key.
std::string dataRowPlace(const CSVReader& reader, size_t row) {
  // Counts the rows kept in the table, not the lines of the file: header, comment, skipped and
  // blank lines are not included, so the number can be lower than the line number.
  if (reader.fileName.empty()) return fmt::format("data row {} of the table", row + 1);
  return fmt::format("data row {} in file: {}", row + 1, reader.fileName);
}

// The position in the table of cell `column` of row `row`.
size_t cellAt(const CSVRows& rows, size_t row, size_t column) {
  // Cells are numbered through the whole table, so without this check a column past the end would
  // land in the next row: with rows of 3 cells, column 3 of row 0 is position 3, the first cell of
  // row 1.
  if (column >= rows.rowSize(row))
    raise(ErrorKind::IndexError,
          "read_csv() format error: column {} is beyond the {} cells of row {}.", column,
          rows.rowSize(row), row + 1);
  return rows.cells().rowStart(row) + column;
}

// Takes at most `count` names from the front of the list. A null list gives no texts, which
// fillParamsFromCsv refuses.
std::vector<std::string> nameTexts(const ListPtr& names, size_t count) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < count && names && i < names->size(); ++i) {
    const auto* elem = std::get_if<ElemPtr>(&(*names)[i]);
    if (!elem || !*elem) raise(ErrorKind::TypeError, "read_csv() parameter names must be names");
    texts.push_back((*elem)->isName() ? std::string((*elem)->asName()) : (*elem)->toString(false));
  }
  return texts;
}

// Clamps to the int32_t maximum, since a plain cast of a larger row count could turn negative.
int32_t capacityOf(size_t count) {
  return static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
}

// Writes the message to stderr and then raises the same text as a ShapeError, so callers need no
// return after it.
[[noreturn]] void unmatchedDimension(const std::string& detail) {
  const std::string message = "read_csv() format error: unmatched dimension." + detail;
  std::cerr << message << std::endl;
  raise(ErrorKind::ShapeError, message);
}

// One parameter holding the whole table, keyed by (row, column). It joins
// the model once every row has loaded.
void fillMatrix(const std::string& name, ModelInstance* instance, const CSVReader& reader,
                const std::vector<size_t>& used) {
  const CSVRows& rows = reader.rows;
  auto symbol = std::make_shared<Symbol>(name, 0, std::make_shared<SetPseudo>(),
                                         capacityOf(rows.size()), nullptr, &instance->journal());
  bool allNumbers = true;
  size_t columns = 0;
  // One key tuple serves all cells; both of its components are set again before each value is
  // added.
  TuplePtr key = std::make_shared<Tuple>(2, sharedNoneElem());
  for (size_t r = 0; r < rows.size(); ++r) {
    checkStatementInterrupt();
    columns = used.empty() ? rows.rowSize(r) : used.size();
    for (size_t j = 0; j < columns; ++j) {
      // A row too short for a used column raises IndexError here, whereas fillColumns skips rows
      // with fewer cells than selected columns.
      const size_t cell = cellAt(rows, r, used.empty() ? j : used[j]);
      CellValue value =
          convertCell(rows.cells(), cell, parseColumnPattern(reader.pattern, j), kKeyReplacement);
      allNumbers = allNumbers && std::holds_alternative<double>(value);
      key->setNumber(0, static_cast<double>(r));
      // The second key component is the position in the selection, not the column of the table:
      // with used columns 2 and 5 the keys run over 0 and 1. The pattern letter is chosen by the
      // same position.
      key->setNumber(1, static_cast<double>(j));
      addValue(*symbol, key, std::move(value));
    }
  }
  instance->symbols().add(symbol);
  // A single text cell is enough to leave the matrix without a shape.
  if (allNumbers)
    setSymbolShape(symbol, {static_cast<int64_t>(rows.size()), static_cast<int64_t>(columns)});
}

// Key columns give the keys, data columns the parameters' values. The
// symbols join the model once every row has loaded.
void fillColumns(std::string_view setName, const std::vector<std::string>& names,
                 ModelInstance* instance, const CSVReader& reader,
                 const std::vector<size_t>& useColumns) {
  const size_t n = names.size();
  const CSVRows& rows = reader.rows;
  std::vector<size_t> selected = useColumns;
  // Without a selection the leading columns are taken: one per parameter, preceded by one key
  // column when a set is named. Two parameters and a set name give columns 0, 1 and 2.
  if (selected.empty()) {
    for (size_t c = 0; c < (setName.empty() ? n : n + 1); ++c) selected.push_back(c);
  }
  // Without a set name there are no key columns, so the selection must match the parameters one to
  // one.
  if (setName.empty() && n != selected.size())
    unmatchedDimension(" Try to assign " + std::to_string(selected.size()) + " columns to " +
                       std::to_string(n) + " params.");
  if (!setName.empty() && n > selected.size())
    unmatchedDimension(" At least " + std::to_string(n) + " params in LHS, but use_col only select " +
                       std::to_string(selected.size()) + " columns.");
  // The last n selected columns hold data and those before them hold keys. Selection 0, 1, 2, 3
  // with two parameters gives keys 0, 1 and data 2, 3. The checks above ensure n does not exceed
  // the selection, which keeps this iterator arithmetic in range.
  const std::vector<size_t> keyColumns(selected.begin(), selected.end() - static_cast<std::ptrdiff_t>(n));
  const std::vector<size_t> dataColumns(selected.end() - static_cast<std::ptrdiff_t>(n), selected.end());

  std::vector<SymbolPtr> parameters;
  for (const std::string& name : names)
    parameters.push_back(
        std::make_shared<Symbol>(name, 0, nullptr, capacityOf(rows.size()), nullptr, &instance->journal()));
  // Without key columns the key is still one component, the running row number, hence the minimum
  // of 1.
  KeySetBuilder keys(instance, std::max<size_t>(keyColumns.size(), 1), rows.size(),
                     [&reader](size_t row) { return dataRowPlace(reader, row); });
  std::vector<ElemPtr> components;
  std::vector<bool> allNumbers(n, true);
  size_t used = 0;
  int32_t shortRows = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    checkStatementInterrupt();
    // Compares cell counts, not column indexes: a row of 4 cells passes for selected columns 0 and
    // 5, and cellAt then raises IndexError for column 5.
    if (rows.rowSize(r) < selected.size()) {
      if (shortRows < kShortRowWarnings)
        std::cerr << "Warning: current row cols size is less than need: " << rows.rowSize(r)
                  << " < " << selected.size() << "\n";
      ++shortRows;
      continue;
    }
    components.clear();
    for (size_t j = 0; j < keyColumns.size(); ++j) {
      const size_t cell = cellAt(rows, r, keyColumns[j]);
      components.push_back(elemOf(
          convertCell(rows.cells(), cell, parseColumnPattern(reader.pattern, j), kKeyReplacement)));
    }
    // Numbers the rows used, not the rows of the table, so skipped rows leave no gap: if row 1 of
    // three is short, rows 0 and 2 get keys 0 and 1.
    if (keyColumns.empty()) components.push_back(sharedNumberElem(static_cast<double>(used)));
    const TuplePtr key = keys.add(components, r);
    ++used;
    // A row without a key contributes no values but has already been counted as used, so the check
    // after the loop does not mistake it for a row lacking columns.
    if (!key) continue;
    for (size_t m = 0; m < n; ++m) {
      const size_t cell = cellAt(rows, r, dataColumns[m]);
      // Pattern letters follow the selection order, keys first: with two key columns the first
      // data column takes the letter at position 2.
      CellValue value =
          convertCell(rows.cells(), cell, parseColumnPattern(reader.pattern, keyColumns.size() + m),
                      kDataReplacement);
      if (!std::holds_alternative<double>(value)) allNumbers[m] = false;
      addValue(*parameters[m], key, std::move(value));
    }
  }
  // Reached by an empty table or one with only short rows; raising here leaves the model without
  // any of the symbols.
  if (used == 0)
    raise(ErrorKind::ValueError, "read_csv() format error: no row has the {} selected columns.",
          selected.size());
  SetPtr set = keys.build();

  // Everything has loaded: only now do the symbols appear.
  SymbolRegistry& symbols = instance->symbols();
  if (!setName.empty()) {
    SymbolPtr indexSet = symbols.add(std::string(setName), static_cast<int32_t>(SymbolKind::Set),
                                     std::make_shared<SetPseudo>(), 1, nullptr);
    // The index set symbol holds the whole key set as one entry under the empty tuple.
    indexSet->addEntry(makeEntry(std::make_shared<Tuple>(), set));
    setSymbolShape(indexSet, {set->count(), 1});
  }
  for (size_t m = 0; m < n; ++m) {
    // The parameters were created without an index set, as it is complete only after the last row;
    // they all share this one.
    parameters[m]->setIndexSet(set);
    symbols.add(parameters[m]);
    // Only parameters keyed by row number and holding nothing but numbers get a shape, a column of
    // count by 1.
    if (keyColumns.empty() && allNumbers[m]) setSymbolShape(parameters[m], {set->count(), 1});
  }
}

}  // namespace

// Picks the type letter for a position in the selection. An empty pattern gives '\0', which leaves
// cells as stored; "s+" and "n+" apply to every position; otherwise the letter at the position
// counts. Pattern "ns" at position 2 warns and gives 's'. The fill functions call this for each
// cell, so the warning can repeat row after row.
char parseColumnPattern(const std::string& pattern, size_t position) {
  if (pattern.empty()) return '\0';
  if (pattern == "s+") return 's';
  if (pattern == "n+") return 'n';
  if (position < pattern.size() && (pattern[position] == 'n' || pattern[position] == 's'))
    return pattern[position];
  std::cerr << "Warning: cannot parse pattern:" << pattern << " at position " << position
            << ", use 's'(i.e. std::string) as default pattern." << std::endl;
  return 's';
}

void setSymbolShape(const SymbolPtr& symbol, const std::vector<int64_t>& sizes) {
  symbol->setShape(std::make_shared<Shape>(sizes));
}

void fillParamsFromCsv(std::string_view indexSetName, const ListPtr& names, size_t count,
                       ModelInstance* instance, const CSVReader& reader) {
  fillParamsFromCsv(indexSetName, names, count, instance, reader, reader.useColumns);
}

void fillParamsFromCsv(std::string_view indexSetName, const ListPtr& names, size_t count,
                       ModelInstance* instance, const CSVReader& reader,
                       const std::vector<size_t>& useColumns) {
  const std::vector<std::string> texts = nameTexts(names, count);
  if (texts.empty()) raise(ErrorKind::ValueError, "read_csv() declares no parameter");
  const size_t firstRowCells = reader.rows.empty() ? 0 : reader.rows.rowSize(0);
  // A single parameter without a set name becomes a matrix unless exactly one column is in play.
  // One name over rows of 3 cells is keyed by (row, column); over rows of 1 cell it is keyed by
  // row number. An empty table without used columns also counts as a matrix and gets shape 0 by 0.
  const bool matrix = texts.size() == 1 && indexSetName.empty() &&
                      (useColumns.size() > 1 || (useColumns.empty() && firstRowCells != 1));
  guardMemory(
      [&] {
        return fmt::format("building parameters from the {} rows of {}", reader.rows.size(),
                           reader.fileName.empty() ? "a table" : reader.fileName);
      },
      [&] {
        if (matrix)
          fillMatrix(texts.front(), instance, reader, useColumns);
        else
          fillColumns(indexSetName, texts, instance, reader, useColumns);
      });
}

// Runs the reading function named by child 2 with the arguments of child 3, then fills the
// parameters listed in child 1 from the returned reader, with child 0 as the index set name. The
// node ends up void because the result lies in the model's symbols.
const NodePtr& paramFromReadCsv(const NodePtr& node) {
  const std::string_view setName = node->childName(0);
  ListPtr names = node->childList(1);
  const std::string function(node->childName(2));
  BuiltinFunction call = node->parser()->findModuleFunction("", function);
  if (call) {
    auto* arguments = dynamic_cast<HirList*>(node->child(3)->hirNode().get());
    std::any result;
    try {
      // Checked inside the try, so a missing argument list goes through the same error replacement
      // as a failed read.
      if (!arguments) raise(ErrorKind::TypeError, "read_csv() without an argument list");
      result = call(arguments);
    } catch (...) {
      replaceHandledError(*node, ErrorKind::IOReadError, "read_csv() read file error.");
    }
    // Also catches the case where the handler above returns normally, since `result` is then still
    // empty.
    if (!result.has_value()) raise(ErrorKind::RuntimeError, "call read_csv get an error.");
    // The cast needs exactly this shared pointer type; a function returning anything else ends in
    // std::bad_any_cast, outside the replacement above.
    const auto reader = std::any_cast<std::shared_ptr<CSVReader>>(result);
    fillParamsFromCsv(setName, names, names ? names->size() : 0, node->parser()->instance(), *reader);
  }
  node->setVoid();
  return node;
}

}  // namespace core
