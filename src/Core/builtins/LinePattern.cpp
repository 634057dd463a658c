#include "builtins/LinePattern.h"

#include <algorithm>
#include <utility>

#include "values/Ascii.h"

namespace core {

namespace {

// libstdc++'s automaton mode: one pass over the text with a set of states, no
// backtracking, and back-references refused.
constexpr auto kLinePatternSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;

// A pattern over one of LinePattern's bounds, refused with a message of its own.
class PatternOverBound : public std::regex_error {
 public:
  explicit PatternOverBound(std::string message)
      : std::regex_error(std::regex_constants::error_complexity), message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Refuses the nesting of groups and the numbers (an escape's digits, a repeat
// count in braces) the compiler could not take; escaped parentheses and the
// contents of bracket expressions do not count.
void checkStructure(const std::string& pattern) {
  int depth = 0;
  bool inBracket = false;
  bool inBraces = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    size_t digits = 0;
    if (c == '\\') {
      while (i + 1 < pattern.size() && isAsciiDigit(pattern[i + 1]) && ++digits) ++i;
      if (digits == 0) ++i;
    } else if (inBracket) {
      inBracket = c != ']';
    } else if (inBraces) {
      while (i < pattern.size() && isAsciiDigit(pattern[i]) && ++digits) ++i;
      if (i < pattern.size() && pattern[i] == '}') inBraces = false;
    } else if (c == '[') {
      inBracket = true;
    } else if (c == '{') {
      inBraces = true;
    } else if (c == '(' && ++depth > LinePattern::kMaxNesting) {
      throw PatternOverBound("regular expression with groups nested more than " +
                             std::to_string(LinePattern::kMaxNesting) + " deep");
    } else if (c == ')' && depth > 0) {
      --depth;
    }
    if (digits > LinePattern::kMaxDigits)
      throw PatternOverBound("regular expression with a number of more than " +
                             std::to_string(LinePattern::kMaxDigits) + " digits");
  }
}

}  // namespace

LinePattern::LinePattern(const std::string& pattern) {
  if (pattern.size() > kMaxLength)
    throw PatternOverBound("regular expression longer than " + std::to_string(kMaxLength) +
                           " characters");
  checkStructure(pattern);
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
