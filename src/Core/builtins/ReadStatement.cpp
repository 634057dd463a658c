// The read statement: reads a text data file line by line and turns the
// fields its template names into tuples or keyed entries.
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/InputFile.h"
#include "builtins/LinePattern.h"
#include "builtins/ReadDefinition.h"
#include "builtins/ReadTemplate.h"
#include "frontend/BaseParser.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "instance/Verbosity.h"
#include "interp/CodeNode.h"
#include "sets/SimpleSets.h"
#include "values/Ascii.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/OutOfMemory.h"
#include "values/StringPool.h"
#include "values/Tuple.h"
#include "values/Utf8Boundary.h"

namespace core {

namespace {

constexpr int32_t kTooManyFieldsWarning = 213;
constexpr int64_t kLinesBeforeEstimate = 1024;
// Longest message of a whole-line field that is no number, in bytes; a longer
// one is cut after the last character that ends within it.
constexpr size_t kMaxNotANumberMessage = 1023;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isFieldSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == ':' || c == ';'; }
bool isPunctuation(char c) { return c == ',' || c == ';' || c == ':'; }

// What a C string holds of `text`: the bytes before its first NUL.
std::string_view beforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A field that may be read as a number: a digit first, or one of + - . before
// a digit or before '.' and a digit.
bool looksNumeric(std::string_view text) {
  if (text.empty()) return false;
  if (isAsciiDigit(text[0])) return true;
  if (text[0] != '+' && text[0] != '-' && text[0] != '.') return false;
  if (text.size() > 1 && isAsciiDigit(text[1])) return true;
  return text.size() > 2 && text[1] == '.' && isAsciiDigit(text[2]);
}

// A relative data name is taken from the directory of the statement's model file.
std::string dataFileName(const CodeNode& node, const std::string& written, bool commands) {
  if (commands && !written.empty() && written.front() == '#') return written;
  if (written.size() < 2 || written.front() == '/' || written[1] == ':') return written;
  const StmtPtr& stmt = node.stmt();
  if (!stmt) return written;
  const size_t slash = stmt->name().rfind('/');
  if (slash == std::string::npos) return written;
  return stmt->name().substr(0, slash + 1) + written;
}

// Reads one data file for one execution of the read statement.
class DataReader {
 public:
  DataReader(const NodePtr& node, const RDef& definition, ReadTemplate pattern)
      : node_(node), definition_(definition), template_(std::move(pattern)),
        slots_(static_cast<size_t>(template_.fieldsNeeded)), result_(std::make_shared<List>()),
        emptyKey_(std::make_shared<Tuple>()) {
    result_->listKind = producesTuples() ? List::kTuple : List::kEntry;
    for (unsigned char c : "\n\r") isComment_[c] = true;
    for (unsigned char c : definition.comment()) isComment_[c] = true;
  }

  ListPtr read(InputFile& file, const std::string& name) {
    name_ = name;
    int32_t skip = definition_.skip();
    int32_t use = definition_.use();
    std::string line;
    int64_t bytesRead = 0;
    while (file.readLine(line)) {
      lineNumber_ = file.linesRead();
      bytesRead += static_cast<int64_t>(line.size());
      if (lineNumber_ == kLinesBeforeEstimate && use <= 0)
        reserveForFile(file.plainSize(), bytesRead);
      const std::string_view data = dataPart(line);
      if (data.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) continue;
      if (!definition_.match().empty() && !matches(line)) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      addLine(data);
      if (use == 1) break;
      if (use > 1) --use;
    }
    if (result_->empty()) addNothingFound();
    return result_;
  }

 private:
  bool producesTuples() const {
    return template_.mode == ReadMode::TemplateTuple || template_.mode == ReadMode::LineTuple;
  }

  // Room for the items a plain file will give, judged from its first lines,
  // so that the list grows once rather than doubling its way up.
  void reserveForFile(int64_t fileBytes, int64_t bytesRead) {
    if (fileBytes <= 0 || bytesRead <= 0 || result_->empty()) return;
    const double itemsPerByte =
        static_cast<double>(result_->size()) / static_cast<double>(bytesRead);
    const auto expected =
        static_cast<size_t>(itemsPerByte * static_cast<double>(fileBytes) * 1.05) + 16;
    result_->reserve(expected);
    result_->itemKinds.reserve(expected);
  }

  std::string_view dataPart(const std::string& line) const {
    size_t end = 0;
    while (end < line.size() && !isComment_[static_cast<unsigned char>(line[end])]) ++end;
    return std::string_view(line).substr(0, end);
  }

  // The match option is searched in the whole line, comment and newline included.
  bool matches(const std::string& line) {
    try {
      if (!match_) match_.emplace(definition_.match());
      return match_->foundIn(line);
    } catch (const std::regex_error& error) {
      node_->raise(ErrorKind::PatternError, "{}", error.what());
    }
  }

  // Splits the data part into the field slots, stopping once the fields the
  // template needs are stored.
  void split(std::string_view data) {
    fieldCount_ = 0;
    moreFields_ = false;
    const size_t length = data.size();
    size_t at = 0;
    while (at < length && isBlank(data[at])) ++at;
    while (at < length) {
      if (fieldCount_ == slots_.size()) {
        moreFields_ = true;
        return;
      }
      size_t p = at;
      while (p < length && data[p] != '"' && !isFieldSeparator(data[p])) ++p;
      if (p < length && data[p] == '"') {
        const size_t close = data.find('"', p + 1);
        if (close == std::string_view::npos) {
          slots_[fieldCount_++] = data.substr(p + 1);
          return;
        }
        slots_[fieldCount_++] = data.substr(p + 1, close - p - 1);
        p = close + 1;
      } else {
        slots_[fieldCount_++] = data.substr(at, p - at);
      }
      while (p < length && isBlank(data[p])) ++p;
      if (p < length && isPunctuation(data[p])) ++p;
      while (p < length && isBlank(data[p])) ++p;
      at = p;
    }
  }

  void addLine(std::string_view data) {
    split(data);
    switch (template_.mode) {
      case ReadMode::TemplateEntry:
      case ReadMode::TemplateTuple:
        addTemplateItems();
        break;
      case ReadMode::LineEntry:
      case ReadMode::LineTuple:
        addLineItems();
        break;
    }
  }

  void addTemplateItems() {
    const std::vector<ReadItem>& items = template_.items;
    for (const ReadItem& item : items) {
      if (static_cast<size_t>(item.field) >= fieldCount_)
        node_->raise(ErrorKind::RuntimeError, "not enough fields in data in file: {} line {}",
                     definition_.fileName(), lineNumber_);
    }
    if (template_.mode == ReadMode::TemplateTuple) {
      auto tuple = std::make_shared<Tuple>();
      tuple->reserve(items.size());
      for (const ReadItem& item : items) tuple->push_back(fieldElem(item));
      result_->append(List::kTuple, std::move(tuple));
      return;
    }
    // The entry takes its own copy of the key, so one key tuple serves every line.
    if (!entryKey_) entryKey_ = std::make_shared<Tuple>(items.size() - 1);
    for (size_t i = 0; i + 1 < items.size(); ++i)
      entryKey_->set(static_cast<int32_t>(i), fieldElem(items[i]));
    const ReadItem& last = items.back();
    const std::string_view text = slots_[static_cast<size_t>(last.field)];
    result_->append(List::kEntry, last.type == 'n'
                                      ? makeEntry(entryKey_, templateNumber(last, text))
                                      : makeEntry(entryKey_, std::string(text)));
  }

  ElemPtr fieldElem(const ReadItem& item) {
    const std::string_view text = slots_[static_cast<size_t>(item.field)];
    return item.type == 'n' ? makeElem(templateNumber(item, text)) : makeElem(std::string(text));
  }

  void addLineItems() {
    if (moreFields_ && node_->parser() && node_->parser()->instance() &&
        node_->parser()->instance()->shouldReport(kTooManyFieldsWarning)) {
      std::cerr << "More than " << ReadTemplate::kMaxFields << " input fields in line "
                << lineNumber_ << " of file " << name_ << '\n';
      node_->printDiagnostic("");
    }
    const bool numbers = template_.lineType == 'n';
    const bool tuples = template_.mode == ReadMode::LineTuple;
    for (size_t i = 0; i < fieldCount_; ++i) {
      const std::string_view text = slots_[i];
      if (tuples) {
        ElemPtr elem = numbers ? makeElem(lineNumber(text, true)) : makeElem(std::string(text));
        result_->append(List::kTuple, std::make_shared<Tuple>(std::vector<ElemPtr>{elem}));
      } else {
        result_->append(List::kEntry, numbers ? makeEntry(emptyKey_, lineNumber(text, false))
                                              : makeEntry(emptyKey_, std::string(text)));
      }
    }
  }

  // A template field as number: what atof reads from its start.
  double templateNumber(const ReadItem& item, std::string_view text) {
    if (!looksNumeric(text))
      node_->raise(ErrorKind::RuntimeError,
                   "try to read column {} [{}] as number in file: {} line {}", item.field + 1,
                   text, definition_.fileName(), lineNumber_);
    return leadingNumber(text);
  }

  // What atof reads from the start of the text. std::from_chars gives the
  // same value faster for plain decimal text; signs with '+', hexadecimal
  // forms and values out of range go to strtod.
  double leadingNumber(std::string_view text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error == std::errc() && (end == last || (*end != 'x' && *end != 'X'))) return value;
    number_.assign(text);
    return strtodInCLocale(number_.c_str(), nullptr);
  }

  // A whole-line field as number, converted with range checks.
  double lineNumber(std::string_view text, bool tuples) {
    if (!looksNumeric(text)) {
      if (tuples)
        node_->raise(ErrorKind::RuntimeError, "try to read column [{}] as number in file: {} line {}",
                     text, definition_.fileName(), lineNumber_);
      const std::string message = fmt::format(
          "numeric field. read as \"{}\", this is not a number.\n***            File \"{}\", "
          "line {}",
          beforeNul(text), beforeNul(definition_.fileName()), static_cast<int>(lineNumber_));
      raise(ErrorKind::FatalError, std::string(utf8Prefix(message, kMaxNotANumberMessage)));
    }
    double quick = 0;
    const char* last = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), last, quick);
    if (error == std::errc() && (stop == last || (*stop != 'x' && *stop != 'X')) &&
        std::fpclassify(quick) != FP_SUBNORMAL)
      return quick;
    number_.assign(text);
    char* end = nullptr;
    errno = 0;
    const double value = strtodInCLocale(number_.c_str(), &end);
    if (end == number_.c_str())
      node_->raise(ErrorKind::ValueError, "number [{}] cannot be read in file: {} line {}", text,
                   definition_.fileName(), lineNumber_);
    if (errno == ERANGE)
      node_->raise(ErrorKind::OverflowError, "number [{}] out of range in file: {} line {}", text,
                   definition_.fileName(), lineNumber_);
    return value;
  }

  // A file without data lines still gives one item.
  void addNothingFound() {
    if (producesTuples())
      result_->append(List::kTuple, std::make_shared<Tuple>());
    else
      result_->append(List::kEntry,
                      makeEntry(emptyKey_, SetPtr(std::make_shared<SetPseudo>())));
  }

  const NodePtr& node_;
  const RDef& definition_;
  ReadTemplate template_;
  std::array<bool, 256> isComment_{};
  std::vector<std::string_view> slots_;
  size_t fieldCount_ = 0;
  bool moreFields_ = false;
  std::optional<LinePattern> match_;
  ListPtr result_;
  TuplePtr emptyKey_;
  TuplePtr entryKey_;
  std::string name_;
  std::string number_;
  int64_t lineNumber_ = 0;
};

}  // namespace

const NodePtr& i_read(const NodePtr& node) {
  std::shared_ptr<RDef> definition = node->childRDef(0);
  ReadTemplate pattern = parseReadTemplate(*node, definition->templateText());
  const ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  const bool commands = instance && instance->commandInput();
  const std::string name = dataFileName(*node, definition->fileName(), commands);
  InputFile file(name, ".gz", commands ? InputFile::Commands::Allowed : InputFile::Commands::Refused);
  if (verbosityLevel() > 0) {
    std::cout << "Reading " << name << '\n' << std::flush;
  }
  // What the read built is let go before its failure is described.
  node->setList(guardMemory([&] { return "while reading " + name; }, [&] {
    DataReader reader(node, *definition, std::move(pattern));
    return reader.read(file, name);
  }));
  return node;
}

}  // namespace core
