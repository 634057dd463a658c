// The read statement on hand-built code trees: templates and their modes,
// field splitting, options, errors, and where the data comes from.
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "BuiltinsFixture.h"
#include "builtins/LinePattern.h"
#include "frontend/Stmt.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/StringPool.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Items of a read result: tuples as "[a, 1]", entries as "[key] -> value" or
// the value alone for the empty key, separated by blanks.
std::string render(const List& list) {
  std::string out;
  for (const ListItem& item : list) {
    if (!out.empty()) out += ' ';
    if (const auto* tuple = std::get_if<TuplePtr>(&item))
      out += (*tuple)->empty() ? "[]" : (*tuple)->toString(1, true);
    else if (const auto* entry = std::get_if<EntryPtr>(&item))
      out += (*entry)->toString(1);
    else
      out += "?";
  }
  return out;
}

class ReadTest : public BuiltinsTest {
 protected:
  ReadTest() { useSource(path("model.qrn")); }

  void useSource(const std::string& name) {
    parser().setCurrentStmt(std::make_shared<Stmt>(name, "param p := read ...;", 1));
  }

  NodePtr text(const std::string& value) { return CodeNode::createString(&parser(), value); }
  NodePtr number(double value) { return CodeNode::createNumber(&parser(), value); }
  NodePtr op(Instruction instruction, std::initializer_list<NodePtr> children) {
    NodePtr node = CodeNode::create(&parser(), instruction, static_cast<int32_t>(children.size()));
    for (const NodePtr& child : children) node->addChild(child);
    return node;
  }

  // read "<file>" as "<template>" followed by options, each (instruction, value).
  NodePtr readExpression(const std::string& file, const char* pattern,
                         std::initializer_list<std::pair<Instruction, NodePtr>> options = {}) {
    NodePtr expression = pattern ? op(i_read_new, {text(file), text(pattern)})
                                 : op(i_read_new, {text(file)});
    for (const auto& [instruction, value] : options)
      expression = op(i_read_param, {expression, op(instruction, {value})});
    return expression;
  }

  std::string read(const std::string& file, const char* pattern,
                   std::initializer_list<std::pair<Instruction, NodePtr>> options = {}) {
    NodePtr node = op(i_read, {readExpression(file, pattern, options)});
    return render(*node->eval()->asList());
  }

  // Writes `data` to data.txt and reads it with the template.
  std::string readData(const std::string& data, const char* pattern) {
    return read(write("data.txt", data), pattern);
  }
};

TEST_F(ReadTest, TemplatesChooseTuplesOrEntries) {
  const struct {
    const char* data;
    const char* pattern;
    const char* items;
  } cases[] = {
      {"a 1\nb 2\n", "<1s> 2n", R"(["a"] -> 1 ["b"] -> 2)"},
      {"a 1\nb 2\n", "<1s>", R"(["a"] ["b"])"},
      {"a b 4\n", "<1s 2s> 3n", R"(["a", "b"] -> 4)"},
      {"a b 4\n", "<1s> 2s 3n", R"(["a", "b"] -> 4)"},
      {"a 4 b\n", "<3s 1s 2n>", R"(["b", "a", 4])"},
      {"7 8\n", "<1n>2n", "[7] -> 8"},
      {"7 8\n", "<1n> ", "[7]"},
      {"7 8\n", "2n", "8"},
      {"7 x\n", "2s", R"("x")"},
      {"1 2 3\n", "n+", "1 2 3"},
      {"1 2 3\n", "<n+>", "[1] [2] [3]"},
      {"x y\n", "<s+>", R"(["x"] ["y"])"},
      // atof reads what it can from the front of a template field.
      {"a 12abc\nb 1e999\nc -.5\nd 0x1A\ne +3\n", "<1s> 2n",
       R"(["a"] -> 12 ["b"] -> inf ["c"] -> -0.5 ["d"] -> 26 ["e"] -> 3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(readData(c.data, c.pattern), c.items) << c.pattern;
  // Without "as" every field of every line is a number.
  EXPECT_EQ(read(write("plain.txt", "4 5\n6\n"), nullptr), "4 5 6");
}

TEST_F(ReadTest, FieldsAreSplitAtBlanksAndOnePunctuation) {
  const struct {
    const char* data;
    const char* items;
  } cases[] = {
      {"1 2 3 \n", "1 2 3"},
      {"1,2,3,\n", "1 2 3"},
      {"1;2;3\n", "1 2 3"},
      {"  1\t\t2 :  3\n", "1 2 3"},
      {"1 ,2, 3\n", "1 2 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(readData(c.data, "n+"), c.items) << c.data;
  EXPECT_EQ(readData("x,,y\n", "s+"), R"("x" "" "y")");
  EXPECT_EQ(readData("\"a b\" 5\n", "<1s> 2n"), R"(["a b"] -> 5)");
  // Text before an opening quote is dropped; a quote left open ends at the
  // end of the data, before the comment.
  EXPECT_EQ(read(write("quotes.txt", "xx\"a,b\"c \"open # not closed\n"), "s+",
                 {{i_read_comment, text("#")}}),
            R"("a,b" "c" "open ")");
  EXPECT_EQ(readData("1 2\r\n3\r\n", "n+"), "1 2 3");
}

TEST_F(ReadTest, TemplateErrors) {
  const struct {
    const char* pattern;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"1n 2n", ErrorKind::RuntimeError, "invalid read template, only one field allowed"},
      {"", ErrorKind::RuntimeError, "invalid read template, only one field allowed"},
      {"1n>", ErrorKind::RuntimeError, "not a valid read template"},
      {"<<1n>>", ErrorKind::RuntimeError, "not a valid read template"},
      {"+n", ErrorKind::RuntimeError, "not a valid read template"},
      {"<n+> ", ErrorKind::RuntimeError, "not a valid read template"},
      {"<1n> 2", ErrorKind::IOReadError, "invalid read template syntax"},
      {"<>", ErrorKind::RuntimeError, "invalid read template, not enough fields"},
      {"<1n> ", ErrorKind::RuntimeError, "no error"},
      {"<1s>x", ErrorKind::IOReadError, "invalid read template syntax"},
      {"<n>", ErrorKind::IOReadError, "invalid read template syntax"},
      {"<0n>", ErrorKind::ValueError, "invalid field number 0"},
      {"<-3n>", ErrorKind::ValueError, "invalid field number -3"},
      {"<65537n>", ErrorKind::ValueError, "invalid field number 65537"},
      {"<99999999999n>", ErrorKind::ValueError, "invalid field number 99999999999"},
      {"<1x>", ErrorKind::TypeError, "invalid field type x"},
  };
  // The template is checked before the file is opened.
  const std::string missing = path("missing.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    if (std::string(c.message) == "no error") {
      EXPECT_EQ(readData("5\n", c.pattern), "[5]");
      continue;
    }
    qarn_test::expectLocatedError([&] { read(missing, c.pattern); }, c.kind, c.message);
  }
  qarn_test::expectLocatedError([&] { readData("a\n", "<65536s>"); }, ErrorKind::RuntimeError,
                                "not enough fields in data in file: " + path("data.txt") +
                                    " line 1");
}

TEST_F(ReadTest, DataErrorsNameTheFileAsWrittenAndTheLine) {
  const std::string file = write("bad.txt", "# header\na 1 x\n\nb two\n");
  qarn_test::expectLocatedError([&] { read(file, "<1s 2s> 4n"); }, ErrorKind::RuntimeError,
                                "not enough fields in data in file: " + file + " line 1");
  // Without a comment option '#' is data.
  qarn_test::expectLocatedError([&] { read(file, "<1s> 3n", {{i_read_skip, number(1)}}); },
                                ErrorKind::RuntimeError,
                                "try to read column 3 [x] as number in file: " + file + " line 2");
  write("words.txt", "1 ..5\n");
  write("many.txt", "3 x\n");
  qarn_test::expectLocatedError([&] { read(path("many.txt"), "<n+>"); }, ErrorKind::RuntimeError,
                                "try to read column [x] as number in file: " + path("many.txt") +
                                    " line 1");
  // "n+" fails without a location, its format carrying file and line.
  qarn_test::expectError([&] { read(path("many.txt"), "n+"); }, ErrorKind::FatalError,
                         "numeric field. read as \"x\", this is not a number.\n"
                         "***            File \"" + path("many.txt") + "\", line 1");
  qarn_test::expectError([&] { readData("1,,2\n", "n+"); }, ErrorKind::FatalError,
                         "numeric field. read as \"\", this is not a number.\n"
                         "***            File \"" + path("data.txt") + "\", line 1");
  // Whole-line numbers are converted with checks.
  qarn_test::expectLocatedError([&] { read(path("words.txt"), "n+"); }, ErrorKind::ValueError,
                                "number [..5] cannot be read in file: " + path("words.txt") +
                                    " line 1");
  qarn_test::expectLocatedError([&] { readData("1e999\n", "<n+>"); }, ErrorKind::OverflowError,
                                "number [1e999] out of range in file: " + path("data.txt") +
                                    " line 1");
}

// The message of a whole-line field that is no number holds at most 1023
// bytes, cut after the last character that ends within them.
TEST_F(ReadTest, ALongFieldThatIsNoNumberIsCutBetweenCharacters) {
  const std::string opening = "numeric field. read as \"";
  for (const std::string character : {"x", "\u00e9", "\u20ac", "\U0001d11e"}) {
    SCOPED_TRACE(character);
    std::string field;
    for (int i = 0; i < 1100; ++i) field += character;
    const size_t kept = (1023 - opening.size()) / character.size() * character.size();
    qarn_test::expectError([&] { readData(field + "\n", "n+"); }, ErrorKind::FatalError,
                           opening + field.substr(0, kept));
  }
}

TEST_F(ReadTest, OptionInstructions) {
  const std::string file = write("lines.txt", "1\n# note\n2\n3 # three\n4\n5");
  EXPECT_EQ(read(file, "n+", {{i_read_comment, text("#")}, {i_read_skip, number(1)},
                              {i_read_use, number(2)}}),
            "2 3");
  // Later options of a kind replace earlier ones; skip 0 is accepted.
  EXPECT_EQ(read(file, "n+", {{i_read_comment, text("%")}, {i_read_comment, text("#")},
                              {i_read_skip, number(3)}, {i_read_skip, number(0)},
                              {i_read_use, number(4294967297.0 - 4294967296.0)}}),
            "1");
  const struct {
    Instruction instruction;
    double value;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {i_read_use, 0, ErrorKind::ValueError, "use value 0 should be positive"},
      {i_read_use, 2.5, ErrorKind::TypeError, "use value 2.5 is not an integer"},
      {i_read_use, 4294967297.0, ErrorKind::ValueError, "use value 4294967297 is out of range"},
      {i_read_skip, -1, ErrorKind::ValueError, "skip value -1 should be positive"},
      {i_read_skip, 1e20, ErrorKind::TypeError, "skip value 1e+20 is not an integer"},
      {i_read_skip, -3e9, ErrorKind::ValueError, "skip value -3000000000 is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    qarn_test::expectLocatedError([&] { op(c.instruction, {number(c.value)})->eval(); }, c.kind,
                                  c.message);
  }
}

TEST_F(ReadTest, MatchSearchesTheWholeLineAsRead) {
  const std::string file = write("match.txt", "x 1\ny 2 # x\nx 3\n\nz 41");
  EXPECT_EQ(read(file, "<1s> 2n", {{i_read_match, text("^x")}}), R"(["x"] -> 1 ["x"] -> 3)");
  // The comment part is searched too, and the newline is part of the line.
  EXPECT_EQ(read(file, "<1s> 2n", {{i_read_match, text("# x")}, {i_read_comment, text("#")}}),
            R"(["y"] -> 2)");
  EXPECT_EQ(read(file, "<1s> 2n", {{i_read_match, text("1$")}}), R"(["z"] -> 41)");
  // Skip and use count only lines that match.
  EXPECT_EQ(read(file, "<1s> 2n", {{i_read_match, text("x")}, {i_read_skip, number(1)},
                                   {i_read_use, number(1)}}),
            R"(["y"] -> 2)");
  qarn_test::expectLocatedError([&] { read(file, "n+", {{i_read_match, text("(")}}); },
                                ErrorKind::PatternError,
                                "Mismatched '(' and ')' in regular expression");
}

TEST_F(ReadTest, MatchNeverBacktracksThroughALine) {
  // A backtracking search tries 2^40 ways to split the a's before it fails,
  // and recurses once per character of a long line until the stack overflows.
  const std::string many = write("many.txt", std::string(40, 'a') + " 1\nb 2\n");
  EXPECT_EQ(read(many, "<1s> 2n", {{i_read_match, text("(a*)*b")}}), R"(["b"] -> 2)");
  const std::string wide = write("wide.txt", "k 7 " + std::string(300000, 'a') + "\nz 8\n");
  EXPECT_EQ(read(wide, "<1s> 2n", {{i_read_match, text("k.*a")}}), R"(["k"] -> 7)");
  // Patterns only a backtracking search could match, and those whose
  // compilation would recurse past the stack or overflow a number, are refused.
  const std::string deep = std::string(LinePattern::kMaxNesting + 1, '(') + "a" +
                           std::string(LinePattern::kMaxNesting + 1, ')');
  const struct {
    std::string pattern;
    std::string message;
  } refused[] = {
      {"(a)\\1", "Unexpected back-reference in polynomial mode."},
      {deep, "regular expression with groups nested more than 1000 deep"},
      {std::string(LinePattern::kMaxLength + 1, 'b'),
       "regular expression longer than 4096 characters"},
      {"a\\77777777777777777777", "regular expression with a number of more than 9 digits"},
      {"a{1,99999999999999999999}", "regular expression with a number of more than 9 digits"},
      // Not completed by the search's own wrapping.
      {"a)(b", "Mismatched '(' and ')' in regular expression"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.pattern.substr(0, 20));
    qarn_test::expectLocatedError([&] { read(many, "n+", {{i_read_match, text(c.pattern)}}); },
                                  ErrorKind::PatternError, c.message);
  }
  // Up to the bounds is fine; long digit runs elsewhere are plain text.
  const std::string nested = std::string(LinePattern::kMaxNesting, '(') + "b" +
                             std::string(LinePattern::kMaxNesting, ')');
  EXPECT_EQ(read(many, "<1s> 2n", {{i_read_match, text(nested)}}), R"(["b"] -> 2)");
  const std::string digits = write("digits.txt", "a 12345678901234567890\nb 2\n");
  EXPECT_EQ(read(digits, "<1s> 2s", {{i_read_match, text("\\d{1}2345678901234")}}),
            R"(["a"] -> "12345678901234567890")");
}

TEST_F(ReadTest, FilesWithoutDataGiveOneItem) {
  const std::string file = write("empty.txt", "# only a comment\n   \n");
  EXPECT_EQ(read(file, "<1s>", {{i_read_comment, text("#")}}), "[]");
  EXPECT_EQ(read(file, "<1s> 2n", {{i_read_comment, text("#")}}), "Pseudo: |0|{}");
}

TEST_F(ReadTest, RelativeNamesGzipAndCommands) {
  // Relative to the directory of the statement's model file.
  std::filesystem::create_directories(dir_ / "sub");
  write("sub/near.txt", "9\n");
  useSource(path("sub/model.qrn"));
  EXPECT_EQ(read("near.txt", "n+"), "9");
  // data.gz is found for data, and read through gzip.
  std::filesystem::copy_file(fixture("three_lines.txt.gz"), path("sub/data.gz"));
  EXPECT_EQ(read("data", "<1s> 2n"), R"(["a"] -> 1 ["b"] -> 2 ["c"] -> 3)");
  qarn_test::expectError([&] { read(fixture("truncated.gz"), "<1s> 2n"); }, ErrorKind::IOReadError,
                         "unexpected end of file: " + fixture("truncated.gz") + " line 1006");
  // An open failure carries no location.
  qarn_test::expectError([&] { read("nowhere.txt", "n+"); }, ErrorKind::IOReadError,
                         "No such file or directory: " + path("sub/nowhere.txt"));

  // A '#' name is a file name unless the host switched command input on.
  qarn_test::expectError([&] { read("#echo 1", "n+"); }, ErrorKind::IOReadError,
                         "No such file or directory: " + path("sub/#echo 1"));
  model().setCommandInput(true);
  EXPECT_EQ(read("#printf '%s\\n' '1 2' 3;4", "n+"), "1 2 3 4");
  qarn_test::expectError([&] { read("#false", "n+"); }, ErrorKind::IOReadError,
                         "command 'false' failed with exit status 1");
}

TEST_F(ReadTest, LongLinesKeepTheFieldsTheTemplateNeeds) {
  std::string line;
  for (int i = 0; i < 70000; ++i) line += std::to_string(i % 10) + ' ';
  const std::string file = write("wide.txt", line + "\n1 2\n");
  NodePtr node = op(i_read, {readExpression(file, "n+")});
  std::string warning;
  {
    qarn_test::VerbosityGuard verbose(1);
    qarn_test::captureStdout([&] { warning = qarn_test::captureStderr([&] { node->eval(); }); });
  }
  EXPECT_EQ(node->asList()->size(), 65536u + 2u);
  EXPECT_EQ(warning.substr(0, warning.find('\n')),
            "More than 65536 input fields in line 1 of file " + file);
  EXPECT_EQ(model().messageCount(213), 1);

  // A template that needs two fields splits two and warns about nothing.
  warning = qarn_test::captureStderr([&] { EXPECT_EQ(read(file, "<1n 2n>"), "[0, 1] [1, 2]"); });
  EXPECT_EQ(warning, "");
}

// A plain file's list is sized from its first thousand lines; later lines
// that hold more values than those must still all arrive, in order.
TEST_F(ReadTest, LongFilesGiveEveryValue) {
  std::string data;
  std::string values;
  for (int line = 0; line < 3000; ++line) {
    const std::string text = line < 1500 ? std::to_string(line) : "1 2 3 4 " + std::to_string(line);
    data += text + " # note\n";
    values += (values.empty() ? "" : " ") + text;
  }
  EXPECT_EQ(read(write("long.txt", data), "n+", {{i_read_comment, text("#")}}), values);
}

TEST_F(ReadTest, VerboseReadingNamesTheFile) {
  const std::string file = write("v.txt", "1\n");
  qarn_test::VerbosityGuard verbose(1);
  EXPECT_EQ(qarn_test::captureStdout([&] { read(file, "n+"); }), "Reading " + file + "\n");
}

}  // namespace
}  // namespace core
