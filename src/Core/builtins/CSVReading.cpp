// Filling a CSV table from a delimited text file: delimiter escapes, GBK
// conversion, header, comment and skipped lines, quoted fields.
#include <iconv.h>

#include <algorithm>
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

bool isBlankText(const std::string& line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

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
  bool convert(const std::string& in, std::string& out) {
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

void CSVReader::readFile() {
  InputDescriptor file = InputDescriptor::open(fileName);
  if (!file.isOpen() || file.isDirectory())
    raise(ErrorKind::IOReadError, "{}open failed", fileName);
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
  const std::string delimiterBefore = delimiter;
  const uint8_t collapseBefore = collapse;
  try {
    CSVRows added = readLines(input);
    rows.append(std::move(added));
  } catch (...) {
    headers = std::move(headersBefore);
    widths = std::move(widthsBefore);
    delimiter = delimiterBefore;
    collapse = collapseBefore;
    throw;
  }
}

CSVRows CSVReader::readLines(std::istream& input) {
  delimiter = unescapeSeparator(delimiter);
  std::unique_ptr<GbkToUtf8> gbk;
  std::string raw;
  std::string converted;
  CSVRows added;
  std::vector<CSVField> cells;
  std::optional<size_t> expectedCells;
  int64_t number = -1;
  while (readCappedLine(input, raw, fileName, number + 2)) {
    checkStatementInterrupt();
    ++number;
    lineNumber_ = number + 1;
    // UTF-8 text may begin with a byte order mark; in GBK those bytes are text.
    if (number == 0 && encode != 0 && startsWithByteOrderMark(raw))
      raw.erase(0, kUtf8ByteOrderMark.size());
    if (encode == 0) {
      if (!gbk) gbk = std::make_unique<GbkToUtf8>();
      if (!gbk->isOpen())
        raise(ErrorKind::IOReadError, "cannot convert from GBK ({}) in file: {} line {}",
              std::strerror(gbk->openError()), fileName, lineNumber_);
      if (!gbk->convert(raw, converted))
        raise(ErrorKind::IOReadError, "text is not GBK in file: {} line {}", fileName,
              lineNumber_);
    }
    const std::string& line = encode == 0 ? converted : raw;
    if (number == header) {
      readHeader(line, delimiter, '"');
      continue;
    }
    if (!comment.empty() && line.compare(0, comment.size(), comment) == 0) continue;
    if (number < skip || isBlankText(line)) continue;

    splitCells(line, delimiter, '"', collapse != 0, pattern, cells);
    if (expectedCells && cells.size() != *expectedCells)
      raise(ErrorKind::IOReadError,
            "row size not match in file: {} line {}: {} cells where the first row has {}",
            fileName, lineNumber_, cells.size(), *expectedCells);
    expectedCells = cells.size();
    if (cells.size() > widths.size()) {
      const size_t missing = cells.size() - widths.size();
      headers.insert(headers.begin(), missing, std::string());
      widths.insert(widths.begin(), missing, 0);
    }
    for (size_t j = 0; j < cells.size(); ++j) widths[j] = std::max(widths[j], cells[j].width());
    added.push_back(cells);
  }
  if (input.bad()) raise(ErrorKind::IOReadError, "read error in file: {} line {}", fileName, number + 2);
  return added;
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

void CSVReader::appendCell(std::vector<CSVField>& cells, std::string_view text,
                           const std::string& typePattern) {
  cells.push_back(typePattern.empty() ? CSVField::fromText(text) : CSVField::fromText(text, 's'));
}

CSVRow CSVReader::splitLine(const std::string& line, const std::string& delimiters, char quote,
                            bool collapseBlanks, const std::string& typePattern) const {
  CSVRow row;
  splitCells(line, delimiters, quote, collapseBlanks, typePattern, *row.cells);
  return row;
}

// Fields end at a delimiter character; an empty field gives no cell. A field
// whose first character other than blanks is a quote runs to the next lone
// quote ("" inside is one quote) and is a text cell, delimiters included.
void CSVReader::splitCells(const std::string& line, const std::string& delimiters, char quote,
                           bool collapseBlanks, const std::string& typePattern,
                           std::vector<CSVField>& cells) const {
  auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string::npos; };
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  cells.clear();
  const size_t length = line.size();
  size_t e = 0;
  while (e < length) {
    size_t start = e;
    while (start < length && isBlank(line[start]) && !isDelimiter(line[start])) ++start;
    size_t p;
    if (start < length && line[start] == quote) {
      std::string text;
      size_t at = start + 1;
      for (;;) {
        const size_t close = line.find(quote, at);
        if (close == std::string::npos)
          raise(ErrorKind::IOReadError, "unmatched quote in file: {} line {}", fileName,
                lineNumber_);
        text.append(line, at, close - at);
        at = close + 1;
        if (at < length && line[at] == quote) {
          text += quote;
          ++at;
          continue;
        }
        break;
      }
      cells.emplace_back(std::move(text));
      while (at < length && (isBlank(line[at]) || line[at] == '\r') && !isDelimiter(line[at])) ++at;
      if (at == length) return;
      if (!isDelimiter(line[at]))
        raise(ErrorKind::IOReadError, "text after the closing quote in file: {} line {}",
              fileName, lineNumber_);
      p = at;
    } else {
      p = line.find_first_of(delimiters, e);
      if (p == std::string::npos) {
        appendCell(cells, std::string_view(line).substr(e), typePattern);
        return;
      }
      if (p == e) {
        e = p + 1;
        continue;
      }
      appendCell(cells, std::string_view(line).substr(e, p - e), typePattern);
    }
    e = p + 1;
    if (collapseBlanks) {
      while (e < length && isBlank(line[e])) ++e;
    }
  }
}

CSVRow CSVReader::split(const std::string& line) const {
  return splitLine(line, delimiter, '"', collapse != 0, pattern);
}

void CSVReader::readHeader(const std::string& line, const std::string& delimiters, char quote) {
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
