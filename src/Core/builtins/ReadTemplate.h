// The template of a read statement: which fields of a data line to take, as
// number or text, and whether a line yields tuples or keyed entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class CodeNode;

enum class ReadMode {
  TemplateEntry,  // '2n', '<1s> 2n': key from all items but the last, value from the last
  TemplateTuple,  // '<1s 2n>': one tuple of all items
  LineEntry,      // "n+", "s+": one entry with the empty key per field
  LineTuple,      // "<n+>", "<s+>": one one-element tuple per field
};

struct ReadItem {
  char type;      // 'n' number, 's' text
  int32_t field;  // 0-based
};

struct ReadTemplate {
  static constexpr int32_t kMaxFields = 65536;

  ReadMode mode = ReadMode::TemplateEntry;
  // The type of every field in the whole-line modes.
  char lineType = 'n';
  std::vector<ReadItem> items;
  // Fields a line must be split into: the highest field any item names, plus one.
  int32_t fieldsNeeded = 0;
};

// Parses a template; a malformed one raises the error of its kind located at
// `node`'s statement.
ReadTemplate parseReadTemplate(const CodeNode& node, const std::string& text);

}  // namespace core
