// Text operations of the Pyomo script generator.
#include "writers/PyomoText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "interp/CodeNode.h"
#include "writers/PyomoSupport.h"

namespace core {

// Builds pieces of script text: filled-in templates, joined lists, row keys and Python literals.
// The two replace functions change their argument in place, the others return a new string, and
// none keeps state. pyomoRelationText is the one that can refuse its input, by throwing
// PyomoUntranslatable. pyomoReplaceAll copies the text once, piece by piece, and would never end
// on an empty pattern, which is found again at the same position each time.
void pyomoReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  size_t found = text.find(pattern);
  if (found == std::string::npos) return;
  std::string result;
  result.reserve(text.size());
  size_t copied = 0;
  while (found != std::string::npos) {
    result.append(text, copied, found - copied);
    result.append(replacement);
    copied = found + pattern.size();
    found = text.find(pattern, copied);
  }
  result.append(text, copied, std::string::npos);
  text = std::move(result);
}

void pyomoReplaceFirst(std::string& text, std::string_view pattern, std::string_view replacement) {
  const size_t found = text.find(pattern);
  if (found != std::string::npos) text.replace(found, pattern.size(), replacement);
}

std::string joinPrefixed(std::string_view separator, const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    text += separator;
    text += item;
  }
  return text;
}

std::string joinTexts(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

namespace {

// Where the parenthesis opened at `open` closes (npos when it never does);
// parentheses inside string literals do not count.
size_t closingParenthesis(const std::string& text, size_t open) {
  int32_t depth = 0;
  bool inString = false;
  // The scan starts on the opening parenthesis itself, so depth goes to 1 at once and is back at 0
  // at its partner. Within a string a backslash skips the next character, so an escaped quote does
  // not end the string.
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string parenKey(const std::string& key) {
  const size_t first = key.find_first_not_of(" \t");
  if (first == std::string::npos) return key;
  // Checking the first and last characters would not do: in "(1,2),(3,4)" the first parenthesis
  // closes at position 4, not at the last position 10, so the key still gets its outer pair.
  if (key[first] == '(' && closingParenthesis(key, first) == key.size() - 1) return key;
  // Any comma counts, even one inside a string or a call, because extra parentheses around a
  // single Python value do not change it.
  if (key.find(',') == std::string::npos) return key;
  return "(" + key + ")";
}

std::string pyomoNumberText(double value) {
  // 2^63: doubles below it (and from -2^63 up) convert to int64_t exactly.
  constexpr double kInt64Limit = 9223372036854775808.0;
  // fmt would write these values as inf and nan, which are not names in Python, so both are dealt
  // with before the general format.
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  if (std::isnan(value)) return "float(\"nan\")";
  // 3.0 is written as 3. The upper bound is excluded because 2^63 does not fit int64_t and the
  // cast would be undefined.
  if (value == std::floor(value) && value >= -kInt64Limit && value < kInt64Limit)
    return fmt::format("{:d}", static_cast<int64_t>(value));
  // The shortest text that Python reads back as the same double.
  return fmt::format("{}", value);
}

std::string pythonStringLiteral(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        literal += "\\\"";
        break;
      case '\\':
        literal += "\\\\";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\r':
        literal += "\\r";
        break;
      case '\t':
        literal += "\\t";
        break;
      default:
        // The cast keeps bytes from 0x80 up from looking negative where char is signed; they pass
        // through unchanged. Two hex digits are what Python reads after \x, so a digit that
        // follows in the text is not drawn into the escape.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
          literal += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
          literal += c;
    }
  }
  return literal + "\"";
}

std::string pyomoRelationText(const NodePtr& node) {
  const int32_t code = node->asConType();
  switch (code) {
    case 1:
      return ">=";
    case 2:
      return "<=";
    case 4:
      return "==";
    case 5:
      // This call throws and never falls through to the default; the separate case only gives a
      // clearer reason.
      notTranslatable("relation !=");
    default:
      notTranslatable(fmt::format("relation code {}", code));
  }
}

}  // namespace core
