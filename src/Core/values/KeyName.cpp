// Key texts for entity names, one per key, and for messages.
#include "values/KeyName.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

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

// The shortest digits that read back as a finite x, as std::to_chars writes
// them in scientific form: "[-]d[.ddd]e±dd".
struct ShortestDigits {
  char text[kKeyNumberRoom];
  const char* end;
  const char* exponentMark;  // the 'e'
  int count;                 // significant digits
  int exponent;

  explicit ShortestDigits(double x)
      : end(std::to_chars(text, text + kKeyNumberRoom, x, std::chars_format::scientific).ptr),
        exponentMark(std::find(static_cast<const char*>(text), end, 'e')) {
    const long written = exponentMark - text - (text[0] == '-' ? 1 : 0);
    count = static_cast<int>(written > 1 ? written - 1 : written);  // less the point
    std::from_chars(exponentMark + (exponentMark[1] == '+' ? 2 : 1), end, exponent);
  }
};

// The digits in fixed notation: "12.5", "0.00125", "1250".
char* writeFixed(char* out, const ShortestDigits& shortest) {
  const char* in = shortest.text;
  if (*in == '-') *out++ = *in++;
  char digits[kKeyNumberRoom];
  int count = 0;
  for (; in != shortest.exponentMark; ++in)
    if (*in != '.') digits[count++] = *in;
  if (shortest.exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -shortest.exponent - 1, '0');
    return std::copy_n(digits, count, out);
  }
  const int whole = shortest.exponent + 1;
  if (count <= whole) return std::fill_n(std::copy_n(digits, count, out), whole - count, '0');
  out = std::copy_n(digits, whole, out);
  *out++ = '.';
  return std::copy_n(digits + whole, count - whole, out);
}

// The shortest digits as "{:g}" (`limit` 6) or "{}" (`limit` 16) lays them
// out: scientific below 1e-4 and from 10^limit on, else fixed.
char* writeShortest(char* out, const ShortestDigits& shortest, int limit) {
  if (shortest.exponent < -4 || shortest.exponent >= limit)
    return std::copy(shortest.text, shortest.end, out);
  return writeFixed(out, shortest);
}

// A subnormal number's "{:g}" text, rounded from its exact value, where it
// reads back; else its shortest digits.
char* writeSubnormal(char* out, double x, const ShortestDigits& shortest) {
  char* end = std::to_chars(out, out + kKeyNumberRoom, x, std::chars_format::general, 6).ptr;
  double read = 0;
  if (readsAs(std::string_view(out, static_cast<size_t>(end - out)), read) && read == x) return end;
  return writeShortest(out, shortest, 16);
}

// Appends keyNumberText(x).
void appendNumber(std::string& out, double x) {
  char text[kKeyNumberRoom];
  out.append(text, formatKeyNumber(text, x));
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

// One conversion decides: the "{:g}" text reads back exactly when the
// shortest digits are six or fewer. With more, no six digits read back; with
// six or fewer, a normal number lies far closer to them than half a unit of
// a sixth digit, so "{:g}" rounds it to exactly those digits. A subnormal
// number is too coarse for that: its "{:g}" text may round to other digits
// (4.94066e-324 for 5e-324), and is checked.
char* formatKeyNumber(char* out, double x) {
  if (const auto whole = exactInt64(x)) return std::to_chars(out, out + kKeyNumberRoom, *whole).ptr;
  if (!std::isfinite(x)) return std::to_chars(out, out + kKeyNumberRoom, x).ptr;
  const ShortestDigits shortest(x);
  if (shortest.count > 6) return writeShortest(out, shortest, 16);
  if (std::fabs(x) < std::numeric_limits<double>::min()) return writeSubnormal(out, x, shortest);
  return writeShortest(out, shortest, 6);
}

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

std::string keyText(const Tuple& key) {
  std::string text;
  key.appendText(text, 0, false, NumberDigits::Exact);
  return text;
}

std::string keyText(const Elem& component, bool quote) {
  std::string text;
  component.appendText(text, quote, NumberDigits::Exact);
  return text;
}

void instanceName(std::string& out, std::string_view symbol, const Tuple& key, int32_t bracketMode) {
  out.assign(symbol);
  if (key.empty()) return;
  out += "@@";
  appendKeyName(out, key, bracketMode);
}

}  // namespace core
