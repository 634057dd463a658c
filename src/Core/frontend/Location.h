// Source positions of statements, tokens and errors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

namespace core {

struct Position {
  const std::string* file = nullptr;  // the statement source's name; never owned
  int32_t line = 1;
  int32_t column = 1;
};

struct Location {
  Position begin;
  Position end;

  // Moves begin to end: the next token starts where the last one stopped.
  void step() { begin = end; }
  // Moves the end column; it never goes below 1.
  void columns(int32_t count) { end.column = std::max(end.column + count, 1); }
  // Moves the end to column 1 of a later line; 0 lines changes nothing.
  void lines(int32_t count) {
    if (count == 0) return;
    end.line = std::max(end.line + count, 1);
    end.column = 1;
  }
};

// "file:line.column", then the end where it differs: "-col", "-line.col" or
// "-file:line.col", the end column being the last column inside the range.
inline std::ostream& operator<<(std::ostream& out, const Location& location) {
  const Position& begin = location.begin;
  const Position& end = location.end;
  const int32_t endColumn = end.column > 0 ? end.column - 1 : 0;
  if (begin.file) out << *begin.file << ':';
  out << begin.line << '.' << begin.column;
  if (end.file && (!begin.file || *begin.file != *end.file)) {
    out << '-' << *end.file << ':' << end.line << '.' << endColumn;
  } else if (begin.line < end.line) {
    out << '-' << end.line << '.' << endColumn;
  } else if (begin.column < endColumn) {
    out << '-' << endColumn;
  }
  return out;
}

}  // namespace core
