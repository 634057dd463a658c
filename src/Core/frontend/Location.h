// Source positions of statements, tokens and errors.
#pragma once

#include <cstdint>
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
  void columns(int32_t count) { end.column += count; }
  void lines(int32_t count) {
    if (count == 0) return;
    end.line += count;
    end.column = 1;
  }
};

}  // namespace core
