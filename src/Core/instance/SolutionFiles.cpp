// Parsing of AMPL solution files and of the default solver's text solution.
#include "instance/SolutionFiles.h"

#include <charconv>
#include <istream>
#include <string_view>
#include <utility>

#include "builtins/InputDescriptor.h"
#include "instance/TextSplit.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

constexpr int64_t kMaxOptionCount = 1023;
constexpr int64_t kFeasibleResultCode = 200;

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \n\r\t\f\v";
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// The words of a line, separated by any white space.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t position = 0;
  while (true) {
    const size_t first = line.find_first_not_of(" \t\r\f\v\n", position);
    if (first == std::string_view::npos) break;
    size_t last = line.find_first_of(" \t\r\f\v\n", first);
    if (last == std::string_view::npos) last = line.size();
    words.push_back(line.substr(first, last - first));
    position = last;
  }
  return words;
}

bool parseInteger(std::string_view text, int64_t& value) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parseReal(std::string_view text, double& value) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A solution file read line by line; errors name the file and the line. A
// solver may leave a named pipe or an endless file in its place: opening
// waits for no writer, and a Ctrl-C stops the reading between lines and
// while it waits for input.
class LineReader {
 public:
  explicit LineReader(const std::string& path)
      : path_(path), file_(InputDescriptor::open(path)), buffer_(file_, path), in_(&buffer_) {
    if (!file_.isOpen()) raise(ErrorKind::IOReadError, "can not open the file '{}'", path);
    // A read error and an interrupt while waiting for input pass through.
    in_.exceptions(std::ios::badbit);
  }

  // The next line without its line end; false at the end of the file. A
  // last line without a line end is a line too. A line past the cap on line
  // bytes is refused before the rest of it is read.
  bool next(std::string& line) {
    checkStatementInterrupt();
    if (!readCappedLine(in_, line, path_, line_ + 1)) {
      if (in_.bad()) fail("read error");
      return false;
    }
    ++line_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

  // The next line, which must exist.
  std::string required(std::string_view what) {
    std::string line;
    if (!next(line)) failAfterEnd(what);
    return line;
  }

  int64_t integer(std::string_view what) {
    int64_t value = 0;
    if (!parseInteger(required(what), value)) fail(fmt::format("{} is not an integer", what));
    return value;
  }

  int64_t count(std::string_view what) {
    const int64_t value = integer(what);
    if (value < 0) fail(fmt::format("{} is negative", what));
    return value;
  }

  double real(std::string_view what) {
    double value = 0;
    if (!parseReal(required(what), value)) fail(fmt::format("{} is not a number", what));
    return value;
  }

  // Reads lines until one equals `marker`, which the file must hold; each
  // line before it goes to `onLine`.
  template <typename OnLine>
  void readTo(std::string_view marker, OnLine&& onLine) {
    std::string line;
    while (next(line)) {
      if (line == marker) return;
      onLine(line);
    }
    failAfterEnd(fmt::format("\"{}\"", marker));
  }

  void skipTo(std::string_view marker) {
    readTo(marker, [](const std::string&) {});
  }

  int64_t line() const { return line_; }
  const std::string& path() const { return path_; }

  [[noreturn]] void fail(std::string_view problem) const {
    raise(ErrorKind::IOReadError, "{}:{}: {}", path_, line_, problem);
  }
  [[noreturn]] void failAfterEnd(std::string_view what) const {
    raise(ErrorKind::IOReadError, "{}:{}: the file ends before {}", path_, line_, what);
  }

 private:
  std::string path_;
  InputDescriptor file_;
  InputDescriptorBuf buffer_;
  std::istream in_;
  int64_t line_ = 0;
};

// suffix <kind> <values> <name length> <table length> <table lines>, then
// the name line, the table lines and the value lines "index value".
SuffixBlock parseSuffixBlock(LineReader& in, const std::vector<std::string_view>& words) {
  int64_t header[5] = {};
  if (words.size() != 6) in.fail("a suffix line needs five integers");
  for (size_t i = 0; i < 5; ++i)
    if (!parseInteger(words[i + 1], header[i])) in.fail("a suffix line needs five integers");
  if (header[1] < 0 || header[4] < 0) in.fail("negative count in a suffix line");
  SuffixBlock block;
  block.kind = static_cast<int32_t>(header[0]);
  block.name = std::string(trimmed(in.required("the suffix name")));
  for (int64_t i = 0; i < header[4]; ++i) in.required("the end of the suffix table");
  for (int64_t i = 0; i < header[1]; ++i) {
    const std::string line = in.required("the end of the suffix values");
    if (i == 0) block.firstValueLine = in.line();
    const std::vector<std::string_view> pair = wordsOf(line);
    int64_t index = 0;
    double value = 0;
    if (pair.size() != 2 || !parseInteger(pair[0], index) || !parseReal(pair[1], value))
      in.fail("a suffix value line needs an index and a value");
    block.values.emplace_back(index, value);
  }
  return block;
}

// The suffix blocks and result codes up to the end of the file.
SolutionSuffixes parseSuffixes(LineReader& in) {
  SolutionSuffixes suffixes;
  bool failedResult = false;
  std::string line;
  while (in.next(line)) {
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) continue;
    if (words[0] == "objno") {
      ObjectiveResult result;
      if (words.size() != 3 || !parseInteger(words[1], result.objective) ||
          !parseInteger(words[2], result.code))
        in.fail("an objno line needs two integers");
      result.line = in.line();
      if (result.code != kFeasibleResultCode) failedResult = true;
      suffixes.results.push_back(result);
    } else if (words[0] == "suffix") {
      SuffixBlock block = parseSuffixBlock(in, words);
      if (block.name == "iis" && (block.kind & 3) <= 1 && !failedResult)
        suffixes.iisBlocks.push_back(suffixes.blocks.size());
      suffixes.blocks.push_back(std::move(block));
    }
  }
  return suffixes;
}

// The lines of a solver's message, without the blank ones before the first
// and after the last line that holds text, joined by '\n'.
class MessageText {
 public:
  void add(const std::string& line) {
    const bool blank = trimmed(line).empty();
    if (blank && text_.empty()) return;
    if (!text_.empty()) text_ += '\n';
    text_ += line;
    if (!blank) end_ = text_.size();
  }
  std::string take() {
    text_.resize(end_);
    return std::move(text_);
  }

 private:
  std::string text_;
  size_t end_ = 0;
};

// A count of the solution header that must equal the written model's, or
// also be 0 where a solver may send no values.
int64_t checkedCount(LineReader& in, const char* what, int64_t expected, bool zeroAllowed) {
  const int64_t found = in.count(fmt::format("the number of {}", what));
  if (found != expected && !(zeroAllowed && found == 0))
    in.fail(fmt::format("{} {} {} the written model's {}", found, what,
                        zeroAllowed ? "is neither 0 nor" : "differs from", expected));
  return found;
}

}  // namespace

AmplSolution parseAmplSolution(const std::string& path, const WrittenModelSize& written) {
  LineReader in(path);
  AmplSolution solution;
  solution.file = path;
  MessageText message;
  in.readTo("Options", [&](const std::string& line) { message.add(line); });
  solution.message = message.take();
  const int64_t optionCount = in.integer("the option count");
  if (optionCount < 1) raise(ErrorKind::RuntimeError, "additional options are not supported");
  if (optionCount > kMaxOptionCount)
    in.fail(fmt::format("option count {} is above {}", optionCount, kMaxOptionCount));
  std::vector<int64_t> options;
  for (int64_t i = 0; i < optionCount; ++i) options.push_back(in.integer("an option value"));
  if (options.size() >= 2 && options[1] == 3)
    raise(ErrorKind::RuntimeError, "additional options are not supported");

  solution.constraintCount = checkedCount(in, "constraints", written.rows, false);
  solution.dualCount = checkedCount(in, "dual values", written.rows, true);
  solution.variableCount = checkedCount(in, "variables", written.columns, false);
  solution.primalCount = checkedCount(in, "primal values", written.columns, true);
  for (int64_t i = 0; i < solution.dualCount; ++i) solution.duals.push_back(in.real("a dual value"));
  for (int64_t i = 0; i < solution.primalCount; ++i)
    solution.primals.push_back(in.real("a primal value"));
  solution.suffixes = parseSuffixes(in);
  return solution;
}

TextSolution parseTextSolution(const std::string& path) {
  LineReader in(path);
  TextSolution solution;
  solution.file = path;
  in.required("\"VARIABLES\"");
  in.skipTo("VARIABLES");
  std::string line;
  while (in.next(line) && !line.empty()) {
    const std::vector<std::string> tokens = splitString(line, ' ', true);
    if (tokens.empty()) continue;
    double value = 0;
    if (tokens.size() < 2 || !parseReal(tokens.back(), value))
      in.fail(fmt::format("no value for the variable {}", tokens.front()));
    solution.values.emplace_back(tokens.front(), value);
  }
  in.skipTo("CONSTRAINTS");
  while (in.next(line) && !line.empty()) {
  }
  solution.suffixes = parseSuffixes(in);
  return solution;
}

}  // namespace core
