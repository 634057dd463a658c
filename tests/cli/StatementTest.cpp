// Cutting comments, tracking quotes and brackets, and tokenising statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/PendingStatement.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"

namespace core {
namespace {

// The first line of a statement, scanned: what is kept of it and which
// brackets it leaves open.
TEST(StatementTest, ScanFirstLine) {
  const struct {
    std::string line;
    std::string kept;
    std::string stack;  // left open, innermost last
  } cases[] = {
      {"cd /tmp; # comment", "cd /tmp; ", ""},
      {"# only a comment", "", ""},
      {"print \"a#b\";", "print \"a#b\";", ""},
      {"a = 'x#y';", "a = 'x#y';", ""},
      {"print \"a(\";", "print \"a(\";", ""},  // brackets in strings are text
      {"print '{'; # {", "print '{'; ", ""},
      {"print 'a\"b'; print \"it's\"; (", "print 'a\"b'; print \"it's\"; (", "("},
      {"print \"a( # b", "print \"a( ", "("},  // an unclosed quote opens no string
      {"set S := {1, (2", "set S := {1, (2", "{("},
      {"f(a[1]) # x", "f(a[1]) ", ""},
      {"{ # inside {", "{ ", "{"},  // a comment inside brackets too
      {"(]", "(]", "("},            // a closing bracket must match
      {"x\"(\"", "x\"(\"", ""},
      {"\"\"(", "\"\"(", "("},
      // A single quote after a name, ')' or ']' is the transpose, whatever
      // follows on the line; after a keyword it opens a string.
      {"{ c: (A)' * y[1]'; } # it's {", "{ c: (A)' * y[1]'; } ", ""},
      {"{ c: A' * y >= 1; # {", "{ c: A' * y >= 1; ", "{"},
      {"print (L')';", "print (L')';", ""},
      {"subto c: (A')*x + B'*y <= 3; # '", "subto c: (A')*x + B'*y <= 3; ", ""},
      {"print 'x(' # '", "print 'x(' ", ""},
      {"p = f'a(#' + g(", "p = f'a(#' + g(", "("},
      {"@python x = ')' # {", "@python x = ')' # {", "@"},  // embedded code is text
      {"@python x = 1 end # (", "@python x = 1 end ", ""},
      {"print 1 \x01 ( # x", "print 1 \x01 ( ", "("},  // a refused byte is passed over
      // A loop command's strings are read as its tokens are.
      {"option cbc_options 'a#b' # c", "option cbc_options 'a#b' ", ""},
      {"cd 'a(b';", "cd 'a(b';", ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    PendingStatement pending;
    pending.scan(line);
    EXPECT_EQ(line, c.kept) << c.line;
    EXPECT_EQ(std::string(pending.nesting().begin(), pending.nesting().end()), c.stack) << c.line;
  }
}

TEST(StatementTest, ScanCarriesBracketsAndCodeBlocksOverButNotStrings) {
  PendingStatement pending;
  std::string first = "forall {k in 1..2} { print \"a}\" + '";
  std::string second = "print k'; } # {";
  pending.scan(first);
  pending.append(first);
  EXPECT_EQ(std::string(pending.nesting().begin(), pending.nesting().end()), "{");
  pending.scan(second);
  EXPECT_EQ(second, "print k'; } ");
  EXPECT_TRUE(pending.nesting().empty());

  PendingStatement code;
  for (std::string line : {"@python", "x = 1; # '{"}) {
    code.scan(line);
    code.append(line);
  }
  EXPECT_EQ(code.text(), "@python\nx = 1; # '{");
  EXPECT_FALSE(code.complete());
  std::string last = "end; # x";
  code.scan(last);
  code.append(last);
  EXPECT_TRUE(code.complete());
}

// Whether the lines, gathered in order, end the statement.
TEST(StatementTest, WhereAStatementEnds) {
  using Lines = std::vector<std::string>;
  const struct {
    Lines lines;
    bool complete;
  } cases[] = {
      {{"cd /tmp;   "}, true},
      {{"reset;\t"}, true},
      {{"print 1; \t\r"}, true},
      {{"print 1"}, false},
      {{"print \"a;\"b"}, false},
      {{"forall {k in 1..2} { print k; }"}, true},
      {{"forall {k in 1..2} {", "  print k;", "}  # done"}, true},
      {{"subto c { x >= 1; y >= 2 }"}, true},
      {{"if a { print 1; } else {}"}, true},
      // Braces that hold no statement are a set or an index set.
      {{"param s := sum {i in I}"}, false},
      {{"set S := {1, 2}"}, false},
      {{"forall {k in 1..2}"}, false},
      {{"set S := {\"a;b\"}"}, false},
      {{"x = [1, 2; 3, 4]"}, false},
  };
  for (const auto& c : cases) {
    PendingStatement pending;
    for (std::string line : c.lines) {
      pending.scan(line);
      pending.append(line);
    }
    EXPECT_EQ(pending.complete(), c.complete) << pending.text();
  }
}

// Whether a complete statement may go on with an `elif` or `else` on the next line.
TEST(StatementTest, AnIfAnywhereMayContinue) {
  const struct {
    std::string line;
    bool mayContinue;
  } cases[] = {
      {"if a { print 1; }", true},
      {"x = 1; if x == 2 then { print 1; }", true},
      {"for i in {1..2} do if i == 1 then { print \"one\"; }", true},
      {"if a then { p = if b then 1 else 2 end; }", true},
      {"p = if a then 1 else 2 end;", false},
      {"subto c: if x >= 1 then y <= 2 end;", false},
      {"print 'if'; # if", false},
      {"ifx = 1;", false},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    PendingStatement pending;
    pending.scan(line);
    EXPECT_EQ(pending.mayContinueIf(), c.mayContinue) << c.line;
  }
}

// A long line of data is read as a short one: its runs of numbers are not
// cut into tokens, but what stands around them is read as always.
TEST(StatementTest, ScanLongLines) {
  std::string entries;
  for (int k = 0; k < 100; ++k) entries += std::to_string(k) + ": 0.25, ";
  const struct {
    std::string line;
    std::string kept;
    std::string stack;
    bool complete;
  } cases[] = {
      {"param v[K] := " + entries + "100: 0.5;", "param v[K] := " + entries + "100: 0.5;", "",
       true},
      {"p = [" + entries + "]'; # it's {", "p = [" + entries + "]'; ", "", true},
      {"print " + entries + "'a;' # (", "print " + entries + "'a;' ", "", false},
      {"x = {" + entries + "1e5 # }", "x = {" + entries + "1e5 ", "{", false},
      {entries + "@py " + entries + "# (", entries + "@py " + entries + "# (", "@", false},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    PendingStatement pending;
    pending.scan(line);
    EXPECT_EQ(line, c.kept);
    EXPECT_EQ(std::string(pending.nesting().begin(), pending.nesting().end()), c.stack) << line;
    pending.append(line);
    EXPECT_EQ(pending.complete(), c.complete) << c.line;
  }
}

// A Ctrl-C stops the reading of any line, also of one whose numbers are
// passed over.
TEST(StatementTest, ACtrlCStopsTheScanOfEveryLine) {
  for (std::string line : {"print 1;", "0: 0.5, 1: 0.25,", "", "# note"}) {
    PendingStatement pending;
    const InterruptScope statements(InterruptScope::Use::StopStatements);
    InterruptScope::stopRunningStatements();
    try {
      pending.scan(line);
      ADD_FAILURE() << "not stopped: " << line;
    } catch (const Exception& error) {
      EXPECT_EQ(error.kind(), static_cast<int32_t>(ErrorKind::InterruptedError)) << line;
    }
  }
}

// The first token tells a loop command from language text.
TEST(StatementTest, FirstToken) {
  const struct {
    std::vector<std::string> lines;
    std::string first;
  } cases[] = {
      {{"option solver cbc"}, "option"},
      {{"  \t", "# note", "  cd /tmp"}, "cd"},
      {{"'a b' c"}, "'a b'"},
      {{"print \"x y\";"}, "print"},
      {{"solve;"}, "solve;"},
      {{"  ", "# only a note"}, ""},
  };
  for (const auto& c : cases) {
    PendingStatement pending;
    for (std::string line : c.lines) pending.append(line);
    EXPECT_EQ(pending.firstToken(" \t"), c.first) << c.lines.back();
  }
}

TEST(StatementTest, BeginsWithWord) {
  EXPECT_TRUE(beginsWithWord("  else {", "else"));
  EXPECT_TRUE(beginsWithWord("\n\telif", "elif"));
  EXPECT_FALSE(beginsWithWord("elsewhere = 1;", "else"));
  EXPECT_FALSE(beginsWithWord("  # else", "else"));
}

TEST(StatementTest, TokenizeStatement) {
  using Lines = std::vector<std::string>;
  using Tokens = std::vector<std::string>;
  const struct {
    Lines lines;
    std::string separators;
    Tokens tokens;
  } cases[] = {
      {{"option  cbc_options\t'log=1 x=2'"}, " \t", {"option", "cbc_options", "'log=1 x=2'"}},
      {{"model \"my file.qrn\""}, " \t", {"model", "\"my file.qrn\""}},
      {{"cd", "/tmp"}, " \t", {"cd", "/tmp"}},
      {{"a b# c d", "e"}, " \t", {"a", "b", "e"}},
      {{"x '#' y"}, " \t", {"x", "'#'", "y"}},
      // An apostrophe inside double quotes opens a single quote.
      {{"print \"it's a b\" c d"}, " \t", {"print", "\"it's a b\" c d"}},
      {{"   "}, " \t", {}},
      {{"cbc_options"}, "_", {"cbc", "options"}},
      {{"ipopt__options_x"}, "_", {"ipopt", "options", "x"}},
  };
  for (const auto& c : cases) {
    Tokens tokens = {"stale"};
    tokenizeStatement(c.lines, tokens, c.separators);
    EXPECT_EQ(tokens, c.tokens) << c.lines.front();
  }
  Tokens untouched = {"kept"};
  tokenizeStatement({}, untouched, " ");
  EXPECT_EQ(untouched, Tokens{"kept"});
}

}  // namespace
}  // namespace core
