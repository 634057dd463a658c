// A regular expression (ECMAScript grammar) searched anywhere in a line, as the
// read statement's match option filters data lines. The search takes time
// proportional to the line times the pattern and stack depth independent of the
// line, so neither a long line nor a pattern that would backtrack exponentially
// can hang the run or overflow the stack:
//   LinePattern pattern("^[ab] ");     // std::regex_error when it does not compile
//   pattern.foundIn("a 1\n");          // true
#pragma once

#include <regex>
#include <string>

namespace core {

class LinePattern {
 public:
  // Groups nested deeper than this are refused: compiling them recurses once
  // per level.
  static constexpr int kMaxNesting = 1000;

  // std::regex_error with the engine's description when `pattern` does not
  // compile, uses a back-reference (which only backtracking can match) or
  // nests its groups more than kMaxNesting deep.
  explicit LinePattern(const std::string& pattern);

  bool foundIn(const std::string& line) const;

 private:
  std::regex anywhere_;
};

}  // namespace core
