// The rows of a data section written out in full (`0 0.134364` on a line of
// its own), read straight from its text into the section's table, as the
// grammar makes them one row a line. The parser then reads a section of a
// million lines as a handful of rows, each followed by the text between it
// and the next as a run of rows.
//
//   size_t read = readWrittenRows(text, rows, location);
//   // text.substr(read) starts with what the scanner reads next
#pragma once

#include <cstddef>
#include <string_view>

#include "frontend/Location.h"

namespace core {

class CellTable;

// Reads the lines at the start of `text` that are rows written out in full,
// each ending in a line end: numbers, with a sign right before the first
// digit or without one, and quoted texts, separated by blanks or by one
// comma, and a comment at the end if any. Adds a row for each to `rows`,
// passes over lines that hold no row, moves the end of `location` over them
// as the scanner would, and returns how many bytes it read, up to and with
// the last line end. It stops before a line written otherwise or that may
// run on past `text`: the scanner and the grammar read that one. A statement
// interrupt stops it between lines.
size_t readWrittenRows(std::string_view text, CellTable& rows, Location& location);

}  // namespace core
