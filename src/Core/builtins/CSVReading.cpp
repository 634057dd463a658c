// Filling a CSV table from a delimited text file: delimiter escapes, GBK
// conversion, header, comment and skipped lines, quoted fields.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>

#include "builtins/ByteOrderMark.h"
#include "builtins/CSVReader.h"
#include "builtins/InputDescriptor.h"
#include "values/Exception.h"
#include "values/OutOfMemory.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

bool isBlankText(std::string_view line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

// The lines of a stream, taken from its buffer a block at a time: in place
// from the buffer of a file (InputDescriptorBuf), copied out of any other.
// A line ends at a line feed, which it does not hold; a last line without
// one counts when it is not empty. A line longer than the cap on line bytes
// is an IOReadError as soon as the cap is passed.
class StreamLines {
 public:
  StreamLines(std::istream& input, std::string_view file)
      : input_(input), file_(file), inPlace_(dynamic_cast<InputDescriptorBuf*>(input.rdbuf())) {}

  // The next line, line `number` of the stream, in `line` (valid until the
  // next call); false at the end or after a failed read.
  bool next(std::string_view& line, int64_t number) {
    joined_.clear();
    for (;;) {
      if (rest_.empty() && !fill()) {
        line = joined_;
        return !joined_.empty() && !input_.bad();
      }
      const size_t end = rest_.find('\n');
      const size_t length = end == std::string_view::npos ? rest_.size() : end;
      checkLineBytes(joined_.size() + length, file_, number);
      if (end == std::string_view::npos) {
        joined_.append(rest_);
        rest_ = {};
        continue;
      }
      const std::string_view taken = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
      if (joined_.empty()) {
        line = taken;
      } else {
        joined_.append(taken);
        line = joined_;
      }
      return true;
    }
  }

 private:
  // Takes what the stream holds, waiting for input only when it holds none.
  // A failing buffer makes the stream bad, as the stream's own reads do: its
  // error passes on when the stream throws for that.
  bool fill() {
    std::streambuf* buffer = input_.rdbuf();
    if (!input_.good() || !buffer) return false;
    try {
      rest_ = inPlace_ ? takeInPlace(*inPlace_) : copyOut(*buffer);
    } catch (...) {
      if (input_.exceptions() & std::ios::badbit) throw;
      input_.setstate(std::ios::badbit);
      return false;
    }
    return !rest_.empty();
  }

  std::string_view takeInPlace(InputDescriptorBuf& buffer) {
    const std::string_view bytes = buffer.unread();
    if (bytes.empty()) input_.setstate(std::ios::eofbit);
    buffer.take(bytes.size());
    return bytes;
  }

  std::string_view copyOut(std::streambuf& buffer) {
    std::streamsize ready = buffer.in_avail();
    if (ready <= 0) {
      if (std::char_traits<char>::eq_int_type(buffer.sgetc(), std::char_traits<char>::eof())) {
        input_.setstate(std::ios::eofbit);
        return {};
      }
      ready = std::max<std::streamsize>(buffer.in_avail(), 1);
    }
    if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
    const auto wanted = std::min(ready, static_cast<std::streamsize>(kBlockSize));
    return std::string_view(block_.get(), static_cast<size_t>(buffer.sgetn(block_.get(), wanted)));
  }

  static constexpr size_t kBlockSize = 1 << 16;

  std::istream& input_;
  std::string_view file_;
  InputDescriptorBuf* inPlace_;
  // The bytes taken from the stream and not yet handed out.
  std::string_view rest_;
  std::unique_ptr<char[]> block_;
  // A line that runs over the end of a block.
  std::string joined_;
};

// One GBK to UTF-8 converter for all lines of a file.
class GbkToUtf8 {
 public:
  GbkToUtf8() : converter_(iconv_open("UTF-8", "GBK")), openError_(errno) {}
  GbkToUtf8(const GbkToUtf8&) = delete;
  GbkToUtf8& operator=(const GbkToUtf8&) = delete;
  ~GbkToUtf8() {
    if (isOpen()) iconv_close(converter_);
  }

  bool isOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
  int openError() const { return openError_; }

  // `in` in UTF-8 into `out`, which grows as needed; false for text that is
  // not GBK or ends inside a character.
  bool convert(std::string_view in, std::string& out) {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    out.resize(std::max<size_t>(in.size() * 3 / 2 + 16, out.capacity()));
    char* from = const_cast<char*>(in.data());
    size_t fromLeft = in.size();
    size_t used = 0;
    for (;;) {
      char* to = out.data() + used;
      size_t toLeft = out.size() - used;
      const size_t result = iconv(converter_, &from, &fromLeft, &to, &toLeft);
      used = out.size() - toLeft;
      if (result != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) return false;
      out.resize(out.size() * 2);
    }
    out.resize(used);
    return true;
  }

 private:
  iconv_t converter_;
  int openError_;
};

}  // namespace

// The characters that end a field.
class CSVReader::FieldStops {
 public:
  explicit FieldStops(std::string_view delimiters)
      : only_(delimiters.size() == 1 ? delimiters.front() : '\0'), single_(delimiters.size() == 1) {
    for (char c : delimiters) stops_[static_cast<unsigned char>(c)] = true;
  }

  bool operator()(char c) const { return stops_[static_cast<unsigned char>(c)]; }

  // The first stop at or after `from`, or npos.
  size_t next(std::string_view line, size_t from) const {
    if (single_) return line.find(only_, from);
    for (size_t at = from; at < line.size(); ++at)
      if ((*this)(line[at])) return at;
    return std::string_view::npos;
  }

 private:
  std::array<bool, 256> stops_{};
  char only_;
  bool single_;
};

void CSVReader::readFile() {
  InputDescriptor file = InputDescriptor::open(fileName);
  if (!file.isOpen() || file.isDirectory())
    raise(ErrorKind::IOReadError, "{} open failed", fileName);
  InputDescriptorBuf buffer(file, fileName);
  std::istream input(&buffer);
  // A read error and a Ctrl-C while the file keeps the reader waiting pass through.
  input.exceptions(std::ios::badbit);
  guardMemory([&] { return "while reading " + fileName; }, [&] { read(input); });
}

void CSVReader::read(std::istream& input) {
  // A failed read leaves the reader as it was: the rows read join the
  // others once all have been read.
  std::vector<std::string> headersBefore = headers;
  std::vector<size_t> widthsBefore = widths;
  const size_t measuredBefore = measuredRows_;
  const std::string delimiterBefore = delimiter;
  const uint8_t collapseBefore = collapse;
  try {
    readLines(input);
  } catch (...) {
    headers = std::move(headersBefore);
    widths = std::move(widthsBefore);
    measuredRows_ = measuredBefore;
    delimiter = delimiterBefore;
    collapse = collapseBefore;
    throw;
  }
}

void CSVReader::readLines(std::istream& input) {
  delimiter = unescapeSeparator(delimiter);
  const FieldStops stops(delimiter);
  std::unique_ptr<GbkToUtf8> gbk;
  StreamLines lines(input, fileName);
  std::string_view raw;
  std::string converted;
  CSVRows added;
  // The rows added before this one are measured into the widths.
  size_t addedMeasured = 0;
  std::optional<size_t> expectedCells;
  int64_t number = -1;
  while (lines.next(raw, number + 2)) {
    checkStatementInterrupt();
    ++number;
    lineNumber_ = number + 1;
    // UTF-8 text may begin with a byte order mark; in GBK those bytes are text.
    if (number == 0 && encode != 0 && startsWithByteOrderMark(raw))
      raw.remove_prefix(kUtf8ByteOrderMark.size());
    if (encode == 0) {
      if (!gbk) gbk = std::make_unique<GbkToUtf8>();
      if (!gbk->isOpen())
        raise(ErrorKind::IOReadError, "cannot convert from GBK ({}) in file: {} line {}",
              std::strerror(gbk->openError()), fileName, lineNumber_);
      if (!gbk->convert(raw, converted))
        raise(ErrorKind::IOReadError, "text is not GBK in file: {} line {}", fileName,
              lineNumber_);
    }
    const std::string_view line = encode == 0 ? std::string_view(converted) : raw;
    if (number == header) {
      // The names set the widths anew, after the rows above them.
      widenBy(widths, added, addedMeasured);
      addedMeasured = added.size();
      readHeader(std::string(line), delimiter, '"');
      continue;
    }
    if (!comment.empty() && line.compare(0, comment.size(), comment) == 0) continue;
    if (number < skip || isBlankText(line)) continue;

    const size_t cells = addLineCells(line, stops, added);
    if (expectedCells && cells != *expectedCells)
      raise(ErrorKind::IOReadError,
            "row size not match in file: {} line {}: {} cells where the first row has {}", fileName,
            lineNumber_, cells, *expectedCells);
    expectedCells = cells;
    if (cells > widths.size()) {
      // Only the read's first row gets here. The columns move right, so the
      // rows before it are measured first.
      measureRows();
      const size_t missing = cells - widths.size();
      headers.insert(headers.begin(), missing, std::string());
      widths.insert(widths.begin(), missing, 0);
    }
  }
  if (input.bad()) raise(ErrorKind::IOReadError, "read error in file: {} line {}", fileName, number + 2);
  const size_t rowsBefore = rows.size();
  rows.append(std::move(added));
  if (measuredRows_ == rowsBefore) measuredRows_ += addedMeasured;
}

std::string CSVReader::unescapeSeparator(const std::string& text) {
  std::string characters;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      characters += text[i];
      continue;
    }
    const char escaped = text[++i];
    switch (escaped) {
      case 'n':
        characters += '\n';
        break;
      case 'r':
        characters += '\r';
        break;
      case 't':
        characters += '\t';
        break;
      case 's':
        characters += " \t";
        if (i + 1 < text.size() && text[i + 1] == '+') {
          collapse = 1;
          ++i;
        }
        break;
      default:
        characters += escaped;
    }
  }
  return characters;
}

// Fields end at a delimiter character; an empty field gives no cell. A field
// whose first character other than blanks is a quote runs to the next lone
// quote ("" inside is one quote) and is a text cell, delimiters included.
template <typename Take>
void CSVReader::splitFields(std::string_view line, const FieldStops& stops, char quote,
                            bool collapseBlanks, Take&& take) const {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  const size_t length = line.size();
  std::string quoted;
  size_t e = 0;
  while (e < length) {
    size_t start = e;
    while (start < length && isBlank(line[start]) && !stops(line[start])) ++start;
    size_t p;
    if (start < length && line[start] == quote) {
      quoted.clear();
      size_t at = start + 1;
      for (;;) {
        const size_t close = line.find(quote, at);
        if (close == std::string_view::npos)
          raise(ErrorKind::IOReadError, "unmatched quote in file: {} line {}", fileName,
                lineNumber_);
        quoted.append(line.substr(at, close - at));
        at = close + 1;
        if (at < length && line[at] == quote) {
          quoted += quote;
          ++at;
          continue;
        }
        break;
      }
      take(std::string_view(quoted), true);
      while (at < length && (isBlank(line[at]) || line[at] == '\r') && !stops(line[at])) ++at;
      if (at == length) return;
      if (!stops(line[at]))
        raise(ErrorKind::IOReadError, "text after the closing quote in file: {} line {}",
              fileName, lineNumber_);
      p = at;
    } else {
      p = stops.next(line, e);
      if (p == std::string_view::npos) {
        take(line.substr(e), false);
        return;
      }
      if (p == e) {
        e = p + 1;
        continue;
      }
      take(line.substr(e, p - e), false);
    }
    e = p + 1;
    if (collapseBlanks) {
      while (e < length && isBlank(line[e])) ++e;
    }
  }
}

CSVField CSVReader::cellOf(std::string_view text, const std::string& typePattern) {
  return typePattern.empty() ? CSVField::fromText(text) : CSVField::fromText(text, 's');
}

CSVRow CSVReader::splitLine(const std::string& line, const std::string& delimiters, char quote,
                            bool collapseBlanks, const std::string& typePattern) const {
  CSVRow row;
  splitFields(
      line, FieldStops(delimiters), quote, collapseBlanks, [&](std::string_view text, bool quoted) {
        row.cells->push_back(quoted ? CSVField(std::string(text)) : cellOf(text, typePattern));
      });
  return row;
}

size_t CSVReader::addLineCells(std::string_view line, const FieldStops& stops,
                               CSVRows& table) const {
  table.startRow();
  size_t count = 0;
  splitFields(line, stops, '"', collapse != 0, [&](std::string_view text, bool quoted) {
    table.addCell(quoted ? CSVField(std::string(text)) : cellOf(text, pattern));
    ++count;
  });
  return count;
}

CSVRow CSVReader::split(const std::string& line) const {
  return splitLine(line, delimiter, '"', collapse != 0, pattern);
}

void CSVReader::readHeader(const std::string& line, const std::string& delimiters, char quote) {
  // The names set the widths anew, after the rows above them.
  measureRows();
  CSVRow names = splitLine(line, delimiters, quote, false, "s");
  const size_t count = names.size();
  const size_t used = useColumns.size();
  if (used > count) {
    headers.resize(used - count);
  } else {
    headers.clear();
  }
  for (CSVField& name : *names.cells) {
    CSVField trimmed = CSVField::fromText(name.text(), 's');
    headers.push_back(std::get<std::string>(trimmed.value));
  }
  if (widths.size() < headers.size()) widths.resize(headers.size(), 0);
  for (size_t i = 0; i < headers.size(); ++i) widths[i] = headers[i].size();
}

}  // namespace core
