// Malformed and random model text: whatever a statement holds, running it may
// only succeed or raise a core::Exception; nothing else may escape, and
// nothing may crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "WorkingDirectory.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Well-formed statements of most forms: mutated, they give near-misses.
// Loops that could run for ever (while) and generators of huge sets
// (powerset, subsets) are left out.
const char* const kCorpus[] = {
    "I = {1, 2, 3};",
    "S = {'a', 'b'};",
    "E = {(1, 2), (3, 4)};",
    "p = [1, 2; 3, 4];",
    "q = 3;",
    "l = 1 < 2;",
    "t = <1, 2>;",
    "m = {1: 2, 3: {4: 5}};",
    "let r = q + 1;",
    "print sum {i in I} i * q;",
    "print prod {i in I}: i + min {i in I} i - max {i in I with i > 1} i;",
    "print card(I) + len('ab') + ord(I, 1, 1) + len(substr('abc', 1, 2));",
    "print argmin(2) {i in I} -i union argmax {i in I} i;",
    "print sum {i in I, (i, j) in E | i < j} j; print (I inter I) cross I;",
    "print setof {i in I} <i, i> + E; print proj(E, <1>);",
    "print I union {4} symdiff I without I \\ I;",
    "print {1..5 by 2} + {5 to 1 by -1} + {1 to 4};",
    "print union {i in I} {i, i + 1} + inter {i in I}: {i};",
    "print [1, 2] + [3, 4] - [1, 1] .* [2, 2] ./ [1, 2];",
    "print p * p; print p' + p ^ 2 - p'; print sum(p); print -(p');",
    "print 7 mod 2 + 7 div 2 + 2 ^ 3 ^ 2 + 2 ** -1 + pi;",
    "print 'a' + 'b', 'ab' * 2, 'ab' .* 2;",
    "print 1 == 1 and not 2 < 1 or 'a' >= 'b' xor I <= I;",
    "print <1, 2> in E or 1 in I and exists({i in I with i > 2});",
    "print if q > 1 then 'y' else 'n' end;",
    "print max(1, 2, 3) + min(I) + max(1..3);",
    "print \"{} and {}\" % q, I;",
    "print f'x';",
    "def f(a) := a + 1; print f(2);",
    "def g(a, b) := a > b; print g(1, 2);",
    "def h(a) := {a}; print h(1);",
    "if q > 1 then print 1; elif q < 0 then print 2; else print 3;",
    "forall {i in I} do { print i; if i == 2 then continue; }",
    "forall i in I: print i;",
    "n = 1, k = 2; print n + k;",
    "import numpy as np; from mm import nn;",
    "@python whatever end",
    "function fn(a) { return a + 1; }",
    "check 1 < 2;",
    "print Timer >= 0;",
    "print {};",
    "print (1, 2); print <>; print ();",
    "print 1e300 * 1e300 - 1e300 * 1e300;",
    "print [1, 2, 3] * [1; 2; 3];",
    "print {i in 1..3 do (i, 'a')};",
    "block bl {i in I}: { z = 1; }",
    "param : a b =\n1 2\n\n-3, +4 w \"s\"\n;",
    "set A := {1, 2}; param pa[A] := <1> 2, <2> 3 default 0; param pb[A] := | 1, 2 | | 1 | 3, 4 |;",
    "var v >= 0 <= 10 integer; subto c: v + 1 <= 2 * v; minimize o: v;",
    "param d := read \"f.txt\" as \"n\" skip 1;",
    "stages {s in I}: { z2 = 2; }",
};

// Tokens random statements are made of.
const char* const kTokens[] = {
    "set",       "param",   "var",    "subto",    "minimize", "maximize", "let",
    "def",       "print",   "if",     "then",     "else",     "elif",     "end",
    "for",       "forall",  "sum",    "prod",     "min",      "max",      "argmin",
    "argmax",    "union",   "inter",  "cross",    "symdiff",  "without",  "in",
    "to",        "..",      "by",     "and",      "or",       "xor",      "not",
    "card",      "ord",     "len",    "substr",   "proj",     "setof",    "indexset",
    "partition", "default", "binary", "integer",  "infinity", "exists",   "with",
    "do",        "Timer",   "pi",     "mod",      "div",      "read",     "as",
    "skip",      "check",   "expand", "break",    "continue", "import",   "from",
    "function",  "return",  "block",  "stages",   "stage",    "scenario", "probability",
    "random",    "sos",     "type1",  "priority", "startval", "scale",    "indicator",
    "atmost",    "alldiff", "shape",  "include",  ";",        ",",        "(",
    ")",         "[",       "]",      "{",        "}",        "<",        ">",
    "<=",        ">=",      "==",     "!=",       "=",        ":=",       "+",
    "-",         "*",       "/",      ".*",       "./",       "^",        "**",
    ".^",        "'",       ":",      "|",        "\\",       "++",       "--",
    ">>",        "%",       ".",      "0",        "1",        "2",        "3",
    "0.5",       "1e300",   "\"a\"",  "'b'",      "\"\"",     "f'x'",     "a",
    "b",         "i",       "j",      "x",        "I",        "S",        "E",
    "p",         "q",       "l",      "t",        "m",        "f",        "g",
    "h",         "@py",     "#c\n",   "\n",       "$",        "\xc3\xa9",
};

// Runs `text`; the description of anything but a core::Exception that
// escapes, empty when none did.
std::string runAndSurvive(ModelInstance& model, const std::string& text) {
  try {
    model.eval(text);
  } catch (const Exception&) {
  } catch (const std::exception& e) {
    return std::string("non-core exception ") + typeid(e).name() + " (" + e.what() + ") from:\n" +
           text;
  } catch (...) {
    return "unknown exception from:\n" + text;
  }
  return {};
}

std::string mutate(std::mt19937& random, const std::string& text) {
  std::string out = text;
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int e = 0; e < edits && !out.empty(); ++e) {
    const size_t at = random() % out.size();
    switch (random() % 4) {
      case 0:  // drop a stretch
        out.erase(at, 1 + random() % 4);
        break;
      case 1:  // insert a token
        out.insert(at, std::string(" ") + kTokens[random() % std::size(kTokens)] + " ");
        break;
      case 2:  // duplicate a stretch
        out.insert(at, out.substr(at, 1 + random() % 8));
        break;
      default:  // replace a byte
        out[at] = static_cast<char>(random() % 256);
        break;
    }
  }
  return out;
}

// Operands of every kind, to put one where another kind stood.
const char* const kOperands[] = {
    "0",      "1", "-1", "0.5", "1e300", "'a'",        "\"\"",   "I",      "S",   "E",
    "p",      "q", "l",  "t",   "m",     "{}",         "[1, 2]", "(1, 2)", "<1>", "{1..3}",
    "[1; 2]", "x", "i",  "pi",  "f(1)",  "{(1, 'a')}", "Timer",  "-q",     "p'",  "card(I)",
};

// Replaces one blank-separated word of `text` by an operand of another kind.
std::string swapOperand(std::mt19937& random, const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) return text;
  std::string& word = words[random() % words.size()];
  // Keep the punctuation that ends the word, so the statement still parses.
  size_t end = word.find_first_of(",;)]}");
  std::string tail = end == std::string::npos ? "" : word.substr(end);
  word = kOperands[random() % std::size(kOperands)] + tail;
  std::string out;
  for (const std::string& w : words) out += w + ' ';
  return out;
}

std::string randomTokens(std::mt19937& random) {
  std::string out;
  const size_t count = 1 + random() % 12;
  for (size_t i = 0; i < count; ++i) {
    out += kTokens[random() % std::size(kTokens)];
    out += ' ';
  }
  return out;
}

class FuzzTest : public ::testing::Test {
 protected:
  // Statements may write output files: they land in a directory of their own.
  qarn_test::ScratchDir dir_{"qarn_fuzz"};
  qarn_test::WorkingDirectoryGuard inside_{dir_.path()};
};

TEST_F(FuzzTest, MalformedStatementsRaiseOnlyCoreExceptions) {
  std::mt19937 random(20240611);
  auto model = std::make_unique<ModelInstance>();
  std::vector<std::string> escaped;
  auto run = [&](const std::string& text) {
    std::string failure = runAndSurvive(*model, text);
    if (!failure.empty()) escaped.push_back(std::move(failure));
  };
  // Output is captured, so failures are reported after the runs.
  qarn_test::captureStderr([&] {
    qarn_test::captureStdout([&] {
      for (int round = 0; round < 5000; ++round) {
        // A fresh model now and then, so that names typed by earlier
        // statements do not steer every later one.
        if (round % 200 == 0) {
          model = std::make_unique<ModelInstance>();
          for (const char* statement : kCorpus) run(statement);
        }
        const std::string base = kCorpus[random() % std::size(kCorpus)];
        switch (round % 4) {
          case 0:
            run(mutate(random, base));
            break;
          case 1:
            run(randomTokens(random));
            break;
          default:
            run(swapOperand(random, base));
            break;
        }
      }
    });
  });
  for (const std::string& failure : escaped) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace core
