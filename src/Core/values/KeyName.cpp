// Key texts for entity names, one per key.
#include "values/KeyName.h"

#include <charconv>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "values/Elem.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

namespace {

constexpr std::string_view kSeparator = ", ";

// Whether the whole of `text` reads as a number, stored in `x`.
bool readsAs(std::string_view text, double& x) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, x);
  return error == std::errc() && stop == end;
}

// Appends keyNumberText(x).
void appendNumber(std::string& out, double x) {
  if (const auto whole = exactInt64(x)) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, *whole);
    out.append(digits, end.ptr);
    return;
  }
  const std::string general = fmt::format("{:g}", x);
  double read = 0;
  if (readsAs(general, read) && read == x)
    out += general;
  else
    fmt::format_to(std::back_inserter(out), "{}", x);
}

// Whether a text written as it is could be taken for another key's text.
// A separator inside the last component cannot: the components before it
// end at their first separator, and every key of a set has as many.
bool needsQuotes(std::string_view text, bool followed) {
  if (text.empty()) return false;
  if (text.front() == '"') return true;
  if (followed && text.find(kSeparator) != std::string_view::npos) return true;
  double x = 0;
  return readsAs(text, x) && keyNumberText(x) == text;
}

void appendText(std::string& out, std::string_view text, bool followed) {
  if (!needsQuotes(text, followed)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void appendComponent(std::string& out, const Elem& e, bool followed) {
  switch (e.kind()) {
    case ElemKind::Number:
      appendNumber(out, e.asNumber());
      return;
    case ElemKind::String:
      appendText(out, e.asString(), followed);
      return;
    case ElemKind::Name:
      appendText(out, e.toString(false), followed);
      return;
    default:
      out += e.toString(false);
  }
}

}  // namespace

std::string keyNumberText(double x) {
  std::string text;
  appendNumber(text, x);
  return text;
}

void appendKeyName(std::string& out, const Tuple& key, int32_t bracketMode) {
  if (key.empty()) return;
  const bool brackets = bracketMode == 1 || key.size() > 1;
  if (brackets) out += '[';
  for (size_t i = 0; i < key.size(); ++i) {
    if (i > 0) out += kSeparator;
    appendComponent(out, *key[i], i + 1 < key.size());
  }
  if (brackets) out += ']';
}

void instanceName(std::string& out, std::string_view symbol, const Tuple& key, int32_t bracketMode) {
  out.assign(symbol);
  if (key.empty()) return;
  out += "@@";
  appendKeyName(out, key, bracketMode);
}

}  // namespace core
