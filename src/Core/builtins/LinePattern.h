// A regular expression (ECMAScript grammar) searched anywhere in a line, as the
// read statement's match option filters data lines. The search takes time
// proportional to the line times the pattern and stack depth independent of the
// line, so neither a long line nor a pattern that would backtrack exponentially
// can hang the run or overflow the stack:
//   LinePattern pattern("^[ab] ");     // std::regex_error when it is refused
//   pattern.foundIn("a 1\n");          // true
#pragma once

#include <regex>
#include <string>

namespace core {

class LinePattern {
 public:
  // Compiling recurses once per character and per level of nesting, and
  // reads numbers (back-references, repeat counts) into a machine word: longer
  // patterns, deeper groups and longer numbers are refused.
  static constexpr size_t kMaxLength = 4096;
  static constexpr int kMaxNesting = 1000;
  static constexpr size_t kMaxDigits = 9;

  // std::regex_error, whose what() describes the failure, when `pattern` does
  // not compile, uses a back-reference (which only backtracking can match) or
  // exceeds one of the bounds above.
  explicit LinePattern(const std::string& pattern);

  bool foundIn(const std::string& line) const;

 private:
  std::regex anywhere_;
};

}  // namespace core
