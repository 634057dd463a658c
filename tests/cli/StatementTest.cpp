// Cutting comments, tracking quotes and brackets, and tokenising statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/PendingStatement.h"

namespace core {
namespace {

TEST(StatementTest, ScanStatementLine) {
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
      {"print \"a( # b", "print \"a( # b", ""},  // a string ends with its line
      {"set S := {1, (2", "set S := {1, (2", "{("},
      {"f(a[1]) # x", "f(a[1]) ", ""},
      {"{ # inside {", "{ ", "{"},  // a comment inside brackets too
      {"(]", "(]", "("},            // a closing bracket must match
      {"x\"(\"", "x\"(\"", ""},
      {"\"\"(", "\"\"(", "("},
      // A single quote after an operand is the transpose; after a name it
      // opens a string when another one closes it on the line.
      {"{ c: (A)' * y[1]'; } # it's {", "{ c: (A)' * y[1]'; } ", ""},
      {"{ c: A' * y >= 1; # {", "{ c: A' * y >= 1; ", "{"},
      {"option cbc_options 'a#b' # c", "option cbc_options 'a#b' ", ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    NestingStack stack;
    scanStatementLine(line, stack);
    EXPECT_EQ(line, c.kept) << c.line;
    EXPECT_EQ(std::string(stack.begin(), stack.end()), c.stack) << c.line;
  }
}

TEST(StatementTest, ScanStatementLineCarriesBracketsOverButNotStrings) {
  NestingStack stack;
  std::string first = "forall {k in 1..2} { print \"a}";
  std::string second = "print k; } # {";
  scanStatementLine(first, stack);
  EXPECT_EQ(std::string(stack.begin(), stack.end()), "{");
  scanStatementLine(second, stack);
  EXPECT_EQ(second, "print k; } ");
  EXPECT_TRUE(stack.empty());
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
