// Literals, blanks, line ends and punctuation read from model text as the
// scanner cuts them.
#include "frontend/WrittenText.h"

#include <charconv>
#include <string>

#include "values/Ascii.h"
#include "values/CellTable.h"
#include "values/LineEnds.h"

namespace core {

namespace {

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
constexpr uint64_t kLargestExactWhole = uint64_t{1} << 53;

// The digits of a number's text, gathered as it is read.
struct Digits {
  uint64_t whole = 0;  // the digits as one whole number; nineteen always fit
  int count = 0;       // digits gathered
  int exponent = 0;    // the power of ten that scales `whole`

  // Reads digits from `at`; returns where they end.
  const char* read(const char* at, const char* stop) {
    const char* const first = at;
    for (; at < stop && isAsciiDigit(*at); ++at) whole = whole * 10 + static_cast<uint64_t>(*at - '0');
    count += static_cast<int>(at - first);
    return at;
  }

  // The value when one rounding step gives it, as it does for a whole
  // number a double holds scaled by a power of ten it holds: exactly what
  // the correctly rounded conversion gives.
  bool quickValue(double& value) const {
    if (count > 19 || whole > kLargestExactWhole || exponent < -kLargestExactPower ||
        exponent > kLargestExactPower)
      return false;
    const auto exact = static_cast<double>(whole);
    value =
        exponent < 0 ? exact / kExactPowersOfTen[-exponent] : exact * kExactPowersOfTen[exponent];
    return true;
  }
};

// The exponent's digits as a number, capped where no double needs more.
int exponentOf(const char* first, const char* last) {
  int exponent = 0;
  for (; first < last && exponent < 100000; ++first) exponent = exponent * 10 + (*first - '0');
  return exponent;
}

}  // namespace

void addLiteralRow(CellTable& rows, std::span<const Literal> literals) {
  rows.startRow();
  for (const Literal& literal : literals) {
    if (literal.isText)
      rows.addText(std::string(literal.text));
    else
      rows.addNumber(literal.number);
  }
}

void WrittenText::skipSpace() {
  while (at_ < text_.size()) {
    if (const size_t lineEnd = lineEndLength(text_, at_)) {
      passLineEnd(lineEnd);
    } else if (text_[at_] == ' ' || text_[at_] == '\t') {
      ++at_;
    } else {
      return;
    }
  }
}

bool WrittenText::readLineEnd() {
  const size_t lineEnd = lineEndLength(text_, at_);
  if (lineEnd == 0 || (text_[at_] == '\r' && at_ + 1 == text_.size())) return false;
  passLineEnd(lineEnd);
  return true;
}

void WrittenText::passLineEnd(size_t length) {
  at_ += length;
  ++lines_;
  lineStart_ = at_;
}

bool WrittenText::readComment() {
  if (at_ >= text_.size() || text_[at_] != '#') return false;
  const size_t lineEnd = nextLineEnd(text_, at_);
  if (lineEnd == text_.size()) return false;
  at_ = lineEnd;
  return true;
}

bool WrittenText::readMark(char mark) {
  if (at_ >= text_.size() || text_[at_] != mark) return false;
  if (mark == ':' && (at_ + 1 >= text_.size() || text_[at_ + 1] == '=')) return false;
  ++at_;
  return true;
}

bool WrittenText::readLiteral(Literal& literal, Signs signs) {
  if (at_ >= text_.size()) return false;
  const char first = text_[at_];
  if (first == '"' || first == '\'') return readText(literal);
  return readNumber(literal, signs);
}

bool WrittenText::atTokenEnd() const {
  if (at_ >= text_.size()) return false;
  const char next = text_[at_];
  return next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == ',' || next == '#';
}

// The scanner's longest number: digits, a fraction, an exponent. A sign
// right before the digits stands for the grammar's sign before a number.
bool WrittenText::readNumber(Literal& literal, Signs signs) {
  const char* const stop = text_.data() + text_.size();
  const char* at = text_.data() + at_;
  const char sign = *at;
  if (sign == '-' || (sign == '+' && signs == kMinusOrPlus)) ++at;
  const char* const start = at;
  Digits digits;
  at = digits.read(at, stop);
  if (at == start) return false;
  if (stop - at >= 2 && at[0] == '.' && isAsciiDigit(at[1])) {
    const char* const fraction = at + 1;
    at = digits.read(fraction, stop);
    digits.exponent = -static_cast<int>(at - fraction);
  }
  if (at < stop && (*at == 'E' || *at == 'e' || *at == 'D' || *at == 'd')) {
    const char marker = *at;
    const char* exponent = at + 1;
    const bool negativeExponent = exponent < stop && *exponent == '-';
    if (exponent < stop && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* const exponentEnd = Digits().read(exponent, stop);
    if (exponentEnd > exponent && (marker == 'D' || marker == 'd')) return false;
    if (exponentEnd > exponent && (marker == 'E' || marker == 'e')) {
      const int written = exponentOf(exponent, exponentEnd);
      digits.exponent += negativeExponent ? -written : written;
      at = exponentEnd;
    }
  }
  double value = 0;
  if (!digits.quickValue(value)) {
    const auto [converted, error] = std::from_chars(start, at, value);
    if (error != std::errc() || converted != at) return false;
  }
  literal = Literal{false, sign == '-' ? -value : value, {}};
  at_ = static_cast<size_t>(at - text_.data());
  return true;
}

// A quoted text ends with its quote on the same line.
bool WrittenText::readText(Literal& literal) {
  const char quote = text_[at_];
  const size_t close = text_.find_first_of(quote == '"' ? "\"\r\n" : "'\r\n", at_ + 1);
  if (close == std::string_view::npos || text_[close] != quote) return false;
  literal = Literal{true, 0, text_.substr(at_ + 1, close - at_ - 1)};
  at_ = close + 1;
  return true;
}

}  // namespace core
