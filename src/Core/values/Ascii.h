// Letter case and character classes of ASCII, the same in every locale: names,
// keywords and options compare without case by these, so a host program's
// locale (a Turkish one lower-cases 'I' to a dotless i) changes nothing. Bytes
// outside ASCII are never letters, digits or blanks and keep their case.
//
//   asciiLowered("IPOPT");                    // "ipopt"
//   equalsIgnoringAsciiCase("Dumb", "dumb");  // true
#pragma once

#include <string>
#include <string_view>

namespace core {

constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlnum(char c) {
  return isAsciiUpper(c) || (c >= 'a' && c <= 'z') || isAsciiDigit(c);
}
// Blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char asciiLower(char c) { return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = asciiLower(c);
  return lowered;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace core
