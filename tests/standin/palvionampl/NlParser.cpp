// The strict NL reader: header, segments, expressions, and the checks that
// tie the header's counts to the segments.
#include "NlParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace palvion {

namespace {

// Turns the text of an NL file into an NlModel, or throws an NlError with a line number at the
// first rule it finds broken. LineReader cuts the text into lines, Fields splits one line into
// tokens, and Parser drives both. The header comes first because its counts size the model's
// vectors and limit the indices in the segments that follow. Segments may then come in nearly any
// order, so the checks that compare them with the header or with each other wait until the text is
// used up.
constexpr int32_t kCounted = -1;

// Operands of an operator: a fixed number, kCounted for a list whose length
// follows on the next line, 0 for an operator this reader does not know.
int32_t operatorArity(int64_t op) {
  switch (op) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 48:
      return 2;
    case 13: case 14: case 15: case 16:
    case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46:
    case 47: case 49: case 50: case 51: case 52: case 53:
      return 1;
    case 11: case 12: case 54:
      return kCounted;
    default:
      return 0;
  }
}

// Being noreturn, it can close a switch case or a value-returning path with no break or return
// after it.
[[noreturn]] void fail(int64_t line, const std::string& message) { throw NlError(line, message); }

// Hands out views into the text without copying, so the text must outlive the reader and its
// lines. Each call to next moves on by one line, and line() then gives the 1-based number of the
// line just returned, or 0 before the first.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  int64_t line() const { return line_; }

  // The next line without its end of line.
  std::string_view next(const std::string& expected) {
    // No line was read, so the error names the one that would have come next.
    if (atEnd()) fail(line_ + 1, "the file ends where " + expected + " is due");
    const size_t end = text_.find('\n', pos_);
    ++line_;
    // The counter has already moved, so this error names the unfinished line itself. Text that
    // ends in a newline never gets here, because atEnd is then true.
    if (end == std::string_view::npos) fail(line_, "the last line has no end of line: the file is cut short");
    // Only the newline is cut off. A carriage return stays in the view, and as Fields does not
    // count it as a blank, a number right before it is rejected.
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int64_t line_ = 0;
};

// The blank-separated fields of one line; a '#' starts a comment.
class Fields {
 public:
  Fields(std::string_view text, int64_t line) : text_(text), line_(line) {}

  int64_t integer(const char* what) {
    const std::string_view token = word(what);
    int64_t value = 0;
    // The whole token must be used up: "12x", "1.5" and values beyond 64 bits all fail, and so
    // does a leading plus sign.
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size())
      fail(line_, std::string("expected an integer for ") + what + ", found '" + std::string(token) + "'");
    return value;
  }

  double number(const char* what) {
    const std::string_view token = word(what);
    double value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Out of range is let through here because from_chars reports it both for values too large and
    // for values too close to zero. The strtod call below tells them apart: 1e400 becomes
    // infinite, 1e-400 becomes 0.
    if (end != token.data() + token.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
      fail(line_, std::string("expected a number for ") + what + ", found '" + std::string(token) + "'");
    // Past the largest double (a bound printed with 15 digits): infinite.
    if (ec == std::errc::result_out_of_range && std::fabs(std::strtod(std::string(token).c_str(), nullptr)) > 1)
      return token[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0.0;
  }

  std::string_view word(const char* what) {
    skipBlanks();
    // A comment where a token is due counts as a missing token.
    if (pos_ >= text_.size() || text_[pos_] == '#') fail(line_, std::string("missing ") + what);
    // A token also ends at '#', so "5#rows" yields "5".
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '#') ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Nothing but blanks and a comment may follow.
  void end() {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] != '#')
      fail(line_, "unexpected text '" + std::string(text_.substr(pos_)) + "'");
  }

  std::string_view comment() const {
    // Searches from the start of the line, so the result does not depend on how many fields have
    // been read.
    const size_t at = text_.find('#');
    return at == std::string_view::npos ? std::string_view() : text_.substr(at + 1);
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  std::string_view text_;
  int64_t line_;
  size_t pos_ = 0;
};

// Holds the model being filled along with flags for the segments already met, which catch
// duplicates at once and gaps at the end. An instance parses one text once, since parse moves the
// model out.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), reader_(text) {}

  NlModel parse() {
    // The header must be read before any segment, and checkTotals needs all segments.
    parseHeader();
    while (!reader_.atEnd()) parseSegment();
    checkTotals();
    return std::move(model_);
  }

 private:
  // The fields of the next line (read first, so the line number is its own).
  Fields nextFields(const std::string& expected) {
    const std::string_view text = reader_.next(expected);
    return Fields(text, reader_.line());
  }

  // An index in [0, limit), read from `fields`.
  int32_t index(Fields& fields, const char* what, int64_t limit) {
    // The error uses the reader's current line, so this must be called before another line is
    // read. A limit of 0 rejects every index.
    const int64_t value = fields.integer(what);
    if (value < 0 || value >= limit)
      fail(reader_.line(), std::string(what) + " " + std::to_string(value) + " is out of range [0, " +
                               std::to_string(limit) + ")");
    return static_cast<int32_t>(value);
  }

  // A count no larger than what the file could hold.
  int32_t count(Fields& fields, const char* what) {
    const int64_t value = fields.integer(what);
    if (value < 0 || value > static_cast<int64_t>(text_.size()))
      fail(reader_.line(), std::string(what) + " " + std::to_string(value) + " is impossible here");
    return static_cast<int32_t>(value);
  }

  // The counts of header line `line`: between minCount and maxCount of them.
  std::vector<int64_t> headerLine(int64_t line, size_t minCount, size_t maxCount) {
    const std::string_view text = reader_.next("header line " + std::to_string(line));
    Fields fields(text, reader_.line());
    std::vector<int64_t> values;
    // The number of counts is not fixed in advance, so the loop runs until only blanks or a
    // comment remain. A token that is no integer still enters the loop and fails there with a
    // precise message.
    while (!endsHere(fields)) {
      values.push_back(fields.integer("a header count"));
      // Every count is held to the length of the text, which keeps a short file from asking for
      // huge vectors in parseHeader.
      if (values.back() < 0 || values.back() > static_cast<int64_t>(text_.size()))
        fail(line, "header count " + std::to_string(values.back()) + " is impossible");
    }
    if (values.size() < minCount || values.size() > maxCount)
      fail(line, "header line " + std::to_string(line) + " holds " + std::to_string(values.size()) + " counts");
    return values;
  }

  // Takes the fields by value, so the probe moves a copy and the caller's position stays where it
  // was.
  static bool endsHere(Fields fields) {
    try {
      fields.end();
      return true;
    } catch (const NlError&) {
      return false;
    }
  }

  // Reads the ten header lines in order and rejects features the model has no place for. It then
  // sizes the vectors, so that segment code can index them directly once index() has checked the
  // range.
  void parseHeader() {
    const std::string_view first = reader_.next("the header");
    if (first.empty() || first[0] != 'g') {
      if (!first.empty() && first[0] == 'b') fail(1, "binary NL files are not supported");
      fail(1, "not a text NL file: the header must begin with 'g'");
    }
    // The option count follows the 'g' directly: "g3 1 1 0" announces three values, which are read
    // for their form and then dropped.
    Fields fields(first.substr(1), 1);
    const int64_t options = fields.integer("the option count");
    if (options < 0 || options > 9) fail(1, "option count " + std::to_string(options) + " is impossible");
    for (int64_t i = 0; i < options; ++i) fields.integer("an option value");
    fields.end();
    std::string_view comment = fields.comment();
    const std::string_view problem = " problem ";
    // For "# problem diet" the comment starts with the blank after '#', so the name becomes
    // "diet". A shorter comment is harmless, as substr stops at its end, and the name then stays
    // empty.
    if (comment.substr(0, problem.size()) == problem) model_.problemName = comment.substr(problem.size());

    auto counts = headerLine(2, 5, 6);
    model_.vars = static_cast<int32_t>(counts[0]);
    model_.cons = static_cast<int32_t>(counts[1]);
    model_.objs = static_cast<int32_t>(counts[2]);
    model_.ranges = static_cast<int32_t>(counts[3]);
    model_.eqns = static_cast<int32_t>(counts[4]);
    // The sixth count may be absent, and is accepted as long as it is 0.
    if (counts.size() == 6 && counts[5] != 0) fail(2, "logical constraints are not supported");
    counts = headerLine(3, 2, 2);
    model_.nonlinearCons = static_cast<int32_t>(counts[0]);
    model_.nonlinearObjs = static_cast<int32_t>(counts[1]);
    if (model_.nonlinearCons > model_.cons || model_.nonlinearObjs > model_.objs)
      fail(3, "more nonlinear constraints or objectives than line 2 declares");
    counts = headerLine(4, 2, 2);
    if (counts[0] != 0 || counts[1] != 0) fail(4, "network constraints are not supported");
    counts = headerLine(5, 3, 3);
    model_.nonlinearVarsInCons = static_cast<int32_t>(counts[0]);
    model_.nonlinearVarsInObjs = static_cast<int32_t>(counts[1]);
    model_.nonlinearVarsInBoth = static_cast<int32_t>(counts[2]);
    // Columns nonlinear in both places belong to each of the two other counts, so they cannot
    // exceed the smaller one. NlModel::isDiscrete relies on this when it cuts the columns into
    // groups.
    if (counts[0] > model_.vars || counts[1] > model_.vars || counts[2] > std::min(counts[0], counts[1]))
      fail(5, "nonlinear variable counts do not fit the variables of line 2");
    counts = headerLine(6, 4, 4);
    if (counts[0] != 0 || counts[1] != 0) fail(6, "network variables and imported functions are not supported");
    counts = headerLine(7, 5, 5);
    model_.linearBinaries = static_cast<int32_t>(counts[0]);
    model_.linearIntegers = static_cast<int32_t>(counts[1]);
    model_.discreteBoth = static_cast<int32_t>(counts[2]);
    model_.discreteCons = static_cast<int32_t>(counts[3]);
    model_.discreteObjs = static_cast<int32_t>(counts[4]);
    if (counts[0] + counts[1] + counts[2] + counts[3] + counts[4] > model_.vars)
      fail(7, "more discrete variables than variables");
    counts = headerLine(8, 2, 2);
    model_.jacobianCount = counts[0];
    model_.gradientCount = counts[1];
    headerLine(9, 2, 2);
    counts = headerLine(10, 5, 5);
    for (int64_t c : counts)
      if (c != 0) fail(10, "common expressions are not supported");

    // Entries start at their defaults: free bounds, empty bodies that evaluate to 0 and empty
    // entry lists. The seen flags, not the contents, tell whether a segment was present.
    model_.columnBounds.resize(static_cast<size_t>(model_.vars));
    model_.rowBounds.resize(static_cast<size_t>(model_.cons));
    model_.rowBodies.resize(static_cast<size_t>(model_.cons));
    model_.objBodies.resize(static_cast<size_t>(model_.objs));
    model_.objSense.resize(static_cast<size_t>(model_.objs));
    model_.jacobian.resize(static_cast<size_t>(model_.cons));
    model_.gradients.resize(static_cast<size_t>(model_.objs));
    seenRows_.assign(static_cast<size_t>(model_.cons), false);
    seenObjs_.assign(static_cast<size_t>(model_.objs), false);
    seenJ_.assign(static_cast<size_t>(model_.cons), false);
    seenG_.assign(static_cast<size_t>(model_.objs), false);
  }

  // The first character picks the segment, and the rest of that line goes on as its fields, so
  // "C12" means row 12. Each handler reads the lines that belong to its segment and leaves the
  // reader at the next segment line.
  void parseSegment() {
    const std::string_view line = reader_.next("a segment");
    if (line.empty()) fail(reader_.line(), "empty line");
    Fields fields(line.substr(1), reader_.line());
    switch (line[0]) {
      case 'C': return parseBodySegment(fields, true);
      case 'O': return parseBodySegment(fields, false);
      case 'b': return parseBoundSegment(fields, true);
      case 'r': return parseBoundSegment(fields, false);
      case 'x': return parseStartSegment(fields, model_.primalStart, model_.vars, "column");
      case 'd': return parseStartSegment(fields, model_.dualStart, model_.cons, "row");
      case 'k': return parseColumnCounts(fields);
      case 'J': return parseEntrySegment(fields, true);
      case 'G': return parseEntrySegment(fields, false);
      case 'S': return parseSuffix(fields);
      case 'F': case 'V': case 'L':
        fail(reader_.line(), std::string("unsupported segment ") + line[0]);
      // An expression ends as soon as its operands are complete. After o0, n1 and n2 a further n3
      // is left over and ends up here.
      case 'n': case 'v': case 'o':
        fail(reader_.line(), "expression line '" + std::string(line) +
                                 "' outside an expression: an operand count is wrong");
      // In the same way, a segment whose count is too small leaves its remaining numeric lines to
      // be met here.
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        fail(reader_.line(), "line '" + std::string(line) + "' outside a segment: a count is wrong");
      default:
        fail(reader_.line(), "unknown segment line '" + std::string(line) + "'");
    }
  }

  void parseBodySegment(Fields& fields, bool isRow) {
    // The line is kept because parseExpression moves the reader on, and the later error should
    // name the segment line.
    const int64_t at = reader_.line();
    const int32_t i = index(fields, isRow ? "row" : "objective", isRow ? model_.cons : model_.objs);
    if (!isRow) {
      const int64_t sense = fields.integer("the objective sense");
      if (sense != 0 && sense != 1) fail(at, "objective sense must be 0 or 1");
      model_.objSense[static_cast<size_t>(i)] = static_cast<int32_t>(sense);
    }
    fields.end();
    std::vector<bool>& seen = isRow ? seenRows_ : seenObjs_;
    if (seen[static_cast<size_t>(i)]) fail(at, std::string(isRow ? "C" : "O") + std::to_string(i) + " appears twice");
    seen[static_cast<size_t>(i)] = true;
    const int32_t columnLimit = isRow ? model_.nonlinearVarsInCons : model_.nonlinearVarsInObjs;
    NlExpr body = parseExpression(columnLimit, isRow ? "constraints" : "objectives");
    // Nonlinear rows come first in the format, so from row nonlinearCons on a body may only be
    // constant. Objectives are not tested by position; checkTotals compares their number.
    if (isRow && i >= model_.nonlinearCons && body.hasVariables())
      fail(at, "C" + std::to_string(i) + " has a nonlinear body but line 3 declares only " +
                   std::to_string(model_.nonlinearCons) + " nonlinear constraints");
    (isRow ? model_.rowBodies : model_.objBodies)[static_cast<size_t>(i)] = std::move(body);
  }

  // Variables of the expression must be among the first `columnLimit` columns.
  NlExpr parseExpression(int32_t columnLimit, const char* where) {
    NlExpr expr;
    // Counts the operands still due. For o2, v0, n3 it goes from 1 to 2, then 1, then 0, and the
    // expression ends without an end mark.
    int64_t open = 1;
    while (open > 0) {
      const std::string_view line = reader_.next("an operand");
      if (line.empty()) fail(reader_.line(), "empty line where an operand is due");
      Fields fields(line.substr(1), reader_.line());
      switch (line[0]) {
        case 'n':
          expr.nodes.push_back({NlExpr::kNumber, 0, fields.number("a number")});
          --open;
          break;
        case 'v': {
          const int32_t column = index(fields, "variable", model_.vars);
          // The nonlinear columns of each kind come first, so a single limit is enough to tell
          // whether a variable may appear here.
          if (column >= columnLimit)
            fail(reader_.line(), "variable " + std::to_string(column) + " is not among the " +
                                     std::to_string(columnLimit) + " nonlinear columns of " + where);
          // A double holds any 32-bit column exactly, so the cast back in evaluate and
          // checkBodiesCovered loses nothing.
          expr.nodes.push_back({NlExpr::kVariable, 0, static_cast<double>(column)});
          --open;
          break;
        }
        case 'o': {
          const int64_t op = fields.integer("an operator");
          int32_t arity = operatorArity(op);
          if (arity == 0) fail(reader_.line(), "unsupported operator o" + std::to_string(op));
          if (arity == kCounted) {
            // The operator line is checked before its count line is read, so errors come in file
            // order. The second end() after the switch finds nothing new.
            fields.end();
            Fields countLine = nextFields("the operand count of o" + std::to_string(op));
            arity = count(countLine, "operand count");
            countLine.end();
            // A sum needs at least three operands, as two are written with o0. Minimum and maximum
            // need at least one, because evaluation takes an element of the list.
            if (arity < (op == 54 ? 3 : 1))
              fail(reader_.line(), "o" + std::to_string(op) + " with " + std::to_string(arity) + " operands");
          }
          expr.nodes.push_back({static_cast<int32_t>(op), arity, 0});
          // An operator fills one open place and opens as many as it has operands: a sum of three
          // moves the count from 1 to 3, a unary operator leaves it alone.
          open += arity - 1;
          break;
        }
        default:
          fail(reader_.line(), "expected an operand, found '" + std::string(line) + "'");
      }
      fields.end();
    }
    return expr;
  }

  // The segment carries no count of its own: it has one line per column or row, as many as the
  // header declared. A bound that its code does not mention stays 0, so readers must look at the
  // code before using lower or upper.
  void parseBoundSegment(Fields& fields, bool columns) {
    fields.end();
    bool& seen = columns ? seenBounds_ : seenRanges_;
    if (seen) fail(reader_.line(), std::string(columns ? "b" : "r") + " segment appears twice");
    seen = true;
    std::vector<NlBound>& bounds = columns ? model_.columnBounds : model_.rowBounds;
    for (size_t i = 0; i < bounds.size(); ++i) {
      Fields line = nextFields(columns ? "a bounds line" : "a ranges line");
      NlBound& bound = bounds[i];
      const int64_t code = line.integer("the bound code");
      bound.code = static_cast<int32_t>(code);
      // The switch tests the full 64-bit code, so a large value cannot pass as a known code
      // through the narrowing above.
      switch (code) {
        case 0:
          bound.lower = line.number("the lower bound");
          bound.upper = line.number("the upper bound");
          break;
        case 1: bound.upper = line.number("the upper bound"); break;
        case 2: bound.lower = line.number("the lower bound"); break;
        case 3: break;
        case 4: bound.lower = bound.upper = line.number("the value"); break;
        default: fail(reader_.line(), "unsupported bound code " + std::to_string(code));
      }
      line.end();
    }
  }

  // The count follows the letter directly, as in "x2". Values are kept in file order, and the set
  // rejects an index given twice within the segment.
  void parseStartSegment(Fields& fields, std::vector<NlEntry>& values, int32_t limit, const char* what) {
    const int32_t n = count(fields, "start value count");
    fields.end();
    if (n > limit) fail(reader_.line(), "more start values than entities");
    std::set<int32_t> seen;
    for (int32_t k = 0; k < n; ++k) {
      Fields line = nextFields("a start value");
      const int32_t i = index(line, what, limit);
      if (!seen.insert(i).second) fail(reader_.line(), std::string(what) + " " + std::to_string(i) + " given twice");
      values.push_back({i, line.number("the start value")});
      line.end();
    }
  }

  void parseColumnCounts(Fields& fields) {
    // Remembered so that checkTotals can name the line of a wrong total later on.
    kLine_ = reader_.line();
    const int64_t n = fields.integer("the column count");
    fields.end();
    if (seenK_) fail(kLine_, "k segment appears twice");
    if (n != static_cast<int64_t>(model_.vars) - 1)
      fail(kLine_, "k" + std::to_string(n) + " for " + std::to_string(model_.vars) + " variables");
    seenK_ = true;
    int64_t previous = 0;
    for (int64_t j = 0; j < n; ++j) {
      Fields line = nextFields("a column total");
      const int64_t total = line.integer("a column total");
      line.end();
      // The totals are cumulative: columns with 2, 0 and 3 entries are written as 2 and 2.
      // Starting from 0 also rejects a negative first total.
      if (total < previous) fail(reader_.line(), "column totals must not decrease");
      model_.columnTotals.push_back(total);
      previous = total;
    }
  }

  // Reads one row of the Jacobian or one objective's gradient. A row may have no segment at all;
  // its list then stays empty, and the count comparison in checkTotals shows whether one is
  // lacking.
  void parseEntrySegment(Fields& fields, bool isJacobian) {
    const int64_t at = reader_.line();
    const int32_t i = index(fields, isJacobian ? "row" : "objective", isJacobian ? model_.cons : model_.objs);
    const int32_t n = count(fields, "entry count");
    fields.end();
    if (isJacobian && !seenK_) fail(at, "J segment before the k segment");
    std::vector<bool>& seen = isJacobian ? seenJ_ : seenG_;
    if (seen[static_cast<size_t>(i)]) fail(at, std::string(isJacobian ? "J" : "G") + std::to_string(i) + " appears twice");
    seen[static_cast<size_t>(i)] = true;
    if (n > model_.vars) fail(at, "more entries than variables");
    // The standard reader takes a segment only with an entry: a row or an
    // objective without entries has no segment at all.
    if (n == 0)
      fail(at, std::string(isJacobian ? "J" : "G") + std::to_string(i) + " without entries");
    std::vector<NlEntry>& entries = (isJacobian ? model_.jacobian : model_.gradients)[static_cast<size_t>(i)];
    for (int32_t k = 0; k < n; ++k) {
      const std::string_view text = reader_.next("an entry of " + std::string(isJacobian ? "J" : "G") + std::to_string(i));
      Fields line(text, reader_.line());
      // With an entry count that is too large, the loop runs into the next segment's line, such as
      // "J1 2". Testing the first character gives an error that names the likely cause rather than
      // a bad column.
      if (!text.empty() && !(text[0] >= '0' && text[0] <= '9'))
        fail(reader_.line(), "expected an entry, found '" + std::string(text) + "': the entry count is wrong");
      const int32_t column = index(line, "column", model_.vars);
      // Strictly increasing columns rule out duplicates and keep the list sorted, which the binary
      // search in checkBodiesCovered needs.
      if (!entries.empty() && column <= entries.back().index)
        fail(reader_.line(), "columns must increase within a segment");
      entries.push_back({column, line.number("a coefficient")});
      line.end();
    }
  }

  void parseSuffix(Fields& fields) {
    const int64_t at = reader_.line();
    NlSuffix suffix;
    const int64_t kind = fields.integer("the suffix kind");
    if (kind < 0 || kind > 7) fail(at, "suffix kind " + std::to_string(kind) + " is out of range");
    suffix.kind = static_cast<int32_t>(kind);
    const int32_t n = count(fields, "suffix value count");
    suffix.name = std::string(fields.word("the suffix name"));
    fields.end();
    suffix.line = at;
    const int32_t limits[4] = {model_.vars, model_.cons, model_.objs, 1};
    // The low two bits of the kind pick the entity, so kinds 0 and 4 both share the column limit.
    // The problem itself counts as one entity with index 0.
    const int32_t limit = limits[kind & 3];
    if (n > limit) fail(at, "more suffix values than entities");
    // A name may be used again for another entity, but not as both an integer and a real suffix of
    // the same one. This leaves columnSuffix at most one match.
    for (const NlSuffix& other : model_.suffixes)
      if (other.name == suffix.name && (other.kind & 3) == (kind & 3)) fail(at, "suffix " + suffix.name + " appears twice");
    std::set<int32_t> seen;
    for (int32_t k = 0; k < n; ++k) {
      Fields line = nextFields("a value of suffix " + suffix.name);
      const int32_t i = index(line, "suffix index", limit);
      if (!seen.insert(i).second) fail(reader_.line(), "suffix index " + std::to_string(i) + " given twice");
      // Without the real bit the value must be written as an integer, so "1.5" fails for kind 0.
      const double value = (kind & 4) ? line.number("a suffix value")
                                      : static_cast<double>(line.integer("an integer suffix value"));
      suffix.values.push_back({i, value});
      line.end();
    }
    model_.suffixes.push_back(std::move(suffix));
  }

  // --- whole-file checks ----------------------------------------------------------

  void checkTotals() {
    const int64_t last = reader_.line();
    for (int32_t i = 0; i < model_.cons; ++i)
      if (!seenRows_[static_cast<size_t>(i)]) fail(last, "no C segment for row " + std::to_string(i));
    for (int32_t i = 0; i < model_.objs; ++i)
      if (!seenObjs_[static_cast<size_t>(i)]) fail(last, "no O segment for objective " + std::to_string(i));
    // The b segment is required even without columns, while r and k are needed only when there are
    // rows or columns.
    if (!seenBounds_) fail(last, "no b segment");
    if (model_.cons > 0 && !seenRanges_) fail(last, "no r segment");
    if (model_.vars > 0 && !seenK_) fail(last, "no k segment");

    int64_t ranges = 0, eqns = 0;
    for (const NlBound& bound : model_.rowBounds) {
      ranges += bound.code == 0;
      eqns += bound.code == 4;
    }
    if (ranges != model_.ranges || eqns != model_.eqns)
      fail(2, "line 2 declares " + std::to_string(model_.ranges) + " ranges and " + std::to_string(model_.eqns) +
                  " equations, the r segment holds " + std::to_string(ranges) + " and " + std::to_string(eqns));

    int64_t jacobian = 0, gradients = 0;
    // Entries are counted per column for the comparison with the k totals below. Explicit zero
    // coefficients count too, as they are entries in the file.
    std::vector<int64_t> perColumn(static_cast<size_t>(model_.vars), 0);
    for (const auto& row : model_.jacobian) {
      jacobian += static_cast<int64_t>(row.size());
      for (const NlEntry& e : row) ++perColumn[static_cast<size_t>(e.index)];
    }
    for (const auto& obj : model_.gradients) gradients += static_cast<int64_t>(obj.size());
    if (jacobian != model_.jacobianCount || gradients != model_.gradientCount)
      fail(8, "line 8 declares " + std::to_string(model_.jacobianCount) + " Jacobian and " +
                  std::to_string(model_.gradientCount) + " gradient entries, the file holds " +
                  std::to_string(jacobian) + " and " + std::to_string(gradients));
    int64_t total = 0;
    for (size_t j = 0; j < model_.columnTotals.size(); ++j) {
      total += perColumn[j];
      // Total j stands j + 1 lines below the k line, which gives the line number of the error.
      if (total != model_.columnTotals[j])
        fail(kLine_ + 1 + static_cast<int64_t>(j),
             "k total " + std::to_string(model_.columnTotals[j]) + " for columns 0.." + std::to_string(j) +
                 " but the J segments hold " + std::to_string(total));
    }

    // Every variable of a body needs an entry (0 when only nonlinear) in its J or G segment.
    checkBodiesCovered(model_.rowBodies, model_.jacobian, "C", "J");
    checkBodiesCovered(model_.objBodies, model_.gradients, "O", "G");
    int32_t nonlinearObjectives = 0;
    for (const NlExpr& body : model_.objBodies) nonlinearObjectives += body.hasVariables();
    // Only an excess is an error: an objective declared nonlinear may have a constant body.
    if (nonlinearObjectives > model_.nonlinearObjs)
      fail(3, "line 3 declares " + std::to_string(model_.nonlinearObjs) + " nonlinear objectives, " +
                  std::to_string(nonlinearObjectives) + " have nonlinear bodies");
    checkSos(last);
  }

  void checkBodiesCovered(const std::vector<NlExpr>& bodies, const std::vector<std::vector<NlEntry>>& entries,
                          const char* body, const char* segment) {
    // Bodies and entry lists are both sized from the header, so one index serves both. A row
    // without a J segment has an empty list and fails as soon as its body uses a variable.
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (const NlExpr::Node& node : bodies[i].nodes) {
        if (node.op != NlExpr::kVariable) continue;
        const int32_t column = static_cast<int32_t>(node.value);
        const auto& list = entries[i];  // columns increase
        const bool listed = std::binary_search(list.begin(), list.end(), NlEntry{column, 0},
                                               [](const NlEntry& a, const NlEntry& b) { return a.index < b.index; });
        if (!listed)
          fail(reader_.line(), std::string(body) + std::to_string(i) + " uses variable " + std::to_string(column) +
                                   " that its " + segment + " segment does not list");
      }
    }
  }

  // sosno and ref must name the same columns; sosno values are non-zero.
  void checkSos(int64_t last) {
    const NlSuffix* sosno = model_.columnSuffix("sosno");
    const NlSuffix* ref = model_.columnSuffix("ref");
    if (!sosno && !ref) return;
    if (!sosno || !ref) fail(last, "suffixes sosno and ref must come together");
    // The lookup returns only column suffixes, so the kind is 0 or 4 here, and 0 would mean
    // weights written as integers.
    if (ref->kind != 4) fail(ref->line, "suffix ref must hold real values (kind 4)");
    // Sets are compared because the two suffixes may list their columns in different orders. Equal
    // sets guarantee that appendSos finds a weight for every member.
    std::set<int32_t> a, b;
    for (const NlEntry& e : sosno->values) {
      if (e.value == 0) fail(sosno->line, "sosno 0 names no set");
      a.insert(e.index);
    }
    for (const NlEntry& e : ref->values) b.insert(e.index);
    if (a != b) fail(ref->line, "suffixes sosno and ref name different columns");
  }

  // Kept beside the reader for its length, the upper limit for counts.
  std::string_view text_;
  LineReader reader_;
  NlModel model_;
  std::vector<bool> seenRows_, seenObjs_, seenJ_, seenG_;
  bool seenBounds_ = false, seenRanges_ = false, seenK_ = false;
  int64_t kLine_ = 0;
};

}  // namespace

// The model owns its strings and numbers, so the text may be released after the call. On an error
// the exception leaves no partial model behind.
NlModel parseNl(std::string_view text) { return Parser(text).parse(); }

}  // namespace palvion
