// Displayed texts of qarn::Exception (the base of core::Exception) and
// core::ParserException.
#include "values/Exception.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "values/LineEnds.h"
#include "values/Utf8Boundary.h"

namespace core {

namespace {

constexpr std::array<std::string_view, kErrorKindCount> kErrorKindNames = {
#define QARN_ERROR_KIND_NAME(name) #name,
    QARN_ERROR_KINDS(QARN_ERROR_KIND_NAME)
#undef QARN_ERROR_KIND_NAME
};

// Longest source line shown in a report, in bytes; longer lines are cut at
// the last character that ends within it.
constexpr size_t kMaxSourceLine = 1015;

// How a NUL byte shows in a displayed text: callers read that text as a C
// string, which would end at the byte itself.
constexpr std::string_view kShownNul = "\\x00";

// `text` appended to `out` with every NUL byte shown as kShownNul.
void appendShowingNuls(std::string& out, std::string_view text) {
  for (size_t start = 0;;) {
    const size_t nul = text.find('\0', start);
    out.append(text.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) return;
    out.append(kShownNul);
    start = nul + 1;
  }
}

// The columns that the NUL bytes of `text` add once shown.
int64_t nulWidening(std::string_view text) {
  const auto nuls = static_cast<int64_t>(std::count(text.begin(), text.end(), '\0'));
  return nuls * static_cast<int64_t>(kShownNul.size() - 1);
}

// The part of `line` from column `from` up to column `to` (columns count bytes
// from 1), clipped to the line.
std::string_view lineColumns(std::string_view line, int64_t from, int64_t to) {
  const auto clip = [&](int64_t column) {
    return static_cast<size_t>(std::clamp<int64_t>(column - 1, 0, line.size()));
  };
  const size_t begin = clip(from);
  return line.substr(begin, std::max(clip(to), begin) - begin);
}

// The line of `source` with the given 1-based number, counted as the scanner
// counts lines; empty when there is none.
std::string_view sourceLine(std::string_view source, int64_t line) {
  size_t start = 0;
  for (int64_t n = 1; n < line; ++n) {
    const size_t lineEnd = nextLineEnd(source, start);
    if (lineEnd == source.size()) return {};
    start = lineEnd + lineEndLength(source, lineEnd);
  }
  return source.substr(start, nextLineEnd(source, start) - start);
}

}  // namespace

std::string_view errorKindName(int32_t code) {
  if (static_cast<uint32_t>(code) >= kErrorKindNames.size()) return "UndefinedError";
  return kErrorKindNames[code];
}

ParserException::ParserException(int32_t kind, std::string message, std::string file,
                                 std::string source, const Location& location,
                                 int32_t firstLine)
    : Exception(kind, std::move(message)),
      file_(std::move(file)),
      source_(std::move(source)),
      location_(location) {
  formatMessage(firstLine);
}

ParserException::ParserException(std::string file, std::string source,
                                 const Location& location, int32_t firstLine)
    : ParserException(ErrorKind::UnknownError, "UnknownError", std::move(file),
                      std::move(source), location, firstLine) {}

ParserException errorAtLine(ErrorKind kind, std::string message, std::string file,
                            std::string source, int32_t lineNumber, size_t begin, size_t end) {
  const auto column = [](size_t at) {
    return static_cast<int32_t>(std::min<size_t>(at, INT32_MAX - 1) + 1);
  };
  Location location;
  location.begin = Position{nullptr, lineNumber, column(begin)};
  location.end = Position{nullptr, lineNumber, column(end)};
  return ParserException(kind, std::move(message), std::move(file), std::move(source), location,
                         lineNumber);
}

void raiseAtLine(ErrorKind kind, std::string message, std::string file, std::string source,
                 int32_t lineNumber, size_t begin, size_t end) {
  throw errorAtLine(kind, std::move(message), std::move(file), std::move(source), lineNumber,
                    begin, end);
}

void ParserException::formatMessage(int32_t firstLine) {
  const int32_t line = location_.begin.line;
  const int32_t column = location_.begin.column;
  const int64_t lineInSource = int64_t{line} - firstLine + 1;
  std::string_view shown = sourceLine(source_, lineInSource);
  shown = utf8Prefix(shown, kMaxSourceLine);
  // A location that runs on past its first line (a statement over several
  // lines) is marked to the end of that line.
  const int64_t endColumn = location_.end.line > line ? static_cast<int64_t>(shown.size()) + 1
                                                      : int64_t{location_.end.column};

  std::string text = "*** File \"";
  appendShowingNuls(text, file_);
  text.append(fmt::format("\", line {}, column {}\n***   ", line, column));
  appendShowingNuls(text, shown);
  text.append("\n");
  // The marker stands under the located text as shown, NUL bytes widened. A
  // location never reaches far past its line; the caps only guard against
  // corrupted positions turning into huge marker lines.
  constexpr int64_t kMaxShown = kMaxSourceLine * kShownNul.size();
  const int64_t blanks = std::clamp<int64_t>(
      int64_t{column} + 5 + nulWidening(lineColumns(shown, 1, column)), 0, kMaxShown + 6);
  const int64_t carets = std::clamp<int64_t>(
      endColumn - column + nulWidening(lineColumns(shown, column, endColumn)), 0, kMaxShown + 1);
  text.append(static_cast<size_t>(blanks), ' ');
  text.append(static_cast<size_t>(carets), '^');
  text.append("\n").append(text_);
  text_ = std::move(text);
}

}  // namespace core

// The public base of the core's errors: its displayed text and kind name.
qarn::Exception::Exception(std::int32_t kind, std::string message)
    : kind_(kind), message_(std::move(message)) {
  text_.reserve(message_.size() + 24);
  text_.append(core::errorKindName(kind_)).append(": ");
  core::appendShowingNuls(text_, message_);
}

qarn::Exception::~Exception() = default;

std::string_view qarn::Exception::kindName() const { return core::errorKindName(kind_); }
