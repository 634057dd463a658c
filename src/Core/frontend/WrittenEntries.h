// Keyed entries written out in full, read straight from the text of an entry
// list (`0: 0.134364, 1: -2.5, 2, "a": 'x',`) into the rows of its table, as
// the grammar makes them one entry at a time (EntryTable.h). The parser then
// reads a list of a million such entries as a handful of entries and the
// text between them as a run of rows.
//
//   size_t read = readWrittenEntries(text, rows, location);
//   // text.substr(read) starts with what the scanner reads next
#pragma once

#include <cstddef>
#include <string_view>

#include "frontend/Location.h"

namespace core {

class CellTable;

// Reads the entries at the start of `text` that are written out in full and
// each followed by a comma: keys of one to seven components, then ':' and
// the value, each a number, a number with a minus sign before its first
// digit, or a quoted text. Adds a row for each to `rows`, moves the end of
// `location` over them as the scanner would, and returns how many bytes it
// read, up to and with the last entry's comma. It stops before an entry that
// is written otherwise or may run on past `text`: the scanner and the
// grammar read that one. A statement interrupt stops it between entries.
size_t readWrittenEntries(std::string_view text, CellTable& rows, Location& location);

}  // namespace core
