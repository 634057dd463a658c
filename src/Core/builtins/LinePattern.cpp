#include "builtins/LinePattern.h"

#include <algorithm>

namespace core {

namespace {

// libstdc++'s automaton mode: one pass over the text with a set of states, no
// backtracking, and back-references refused.
constexpr auto kLinePatternSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;

// The deepest nesting of groups in `pattern`; escaped parentheses do not count.
int groupNesting(const std::string& pattern) {
  int depth = 0;
  int deepest = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == '(') {
      deepest = std::max(deepest, ++depth);
    } else if (pattern[i] == ')' && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

LinePattern::LinePattern(const std::string& pattern) {
  if (groupNesting(pattern) > kMaxNesting) throw std::regex_error(std::regex_constants::error_complexity);
  // Compiled alone first, so a pattern that is not whole on its own (such as
  // "a)(b") is refused with the engine's own message instead of completing
  // the wrapper below.
  [[maybe_unused]] const std::regex whole(pattern, kLinePatternSyntax);
  // A search from every start position would cost the square of the line;
  // a single match of the pattern between two runs of anything costs the line.
  anywhere_ = std::regex("[\\s\\S]*(?:" + pattern + ")[\\s\\S]*", kLinePatternSyntax);
}

bool LinePattern::foundIn(const std::string& line) const { return std::regex_match(line, anywhere_); }

}  // namespace core
