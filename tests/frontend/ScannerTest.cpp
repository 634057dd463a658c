// The scanner: written forms of the tokens, typed names, name errors,
// locations, line ends in data sections and embedded code blocks; and the
// line scanner of the command loop, which reads lines as the scanner does.
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/LineScanner.h"
#include "frontend/TextStreamBuf.h"
#include "interp/Define.h"
#include "sets/SimpleSets.h"
#include "values/Symbol.h"

namespace core {
namespace {

class ScannerTest : public FrontendTest {
 protected:
  void declare(const std::string& name, SymbolKind kind) {
    model().symbols().add(name, static_cast<int32_t>(kind), std::make_shared<SetPseudo>(), 1,
                          nullptr);
  }
};

TEST(LocationTest, PrintingAndMoves) {
  const std::string f = "f", g = "g";
  const struct {
    Location location;
    const char* text;
  } cases[] = {
      {{{&f, 3, 5}, {&f, 3, 9}}, "f:3.5-8"},
      {{{&f, 3, 5}, {&f, 3, 6}}, "f:3.5"},
      {{{&f, 3, 5}, {&f, 4, 2}}, "f:3.5-4.1"},
      {{{&f, 3, 5}, {&g, 1, 4}}, "f:3.5-g:1.3"},
      {{{nullptr, 2, 1}, {&g, 2, 3}}, "2.1-g:2.2"},
      {{{nullptr, 1, 1}, {nullptr, 1, 1}}, "1.1"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    out << c.location;
    EXPECT_EQ(out.str(), c.text);
  }
  Location location{{&f, 2, 4}, {&f, 2, 4}};
  location.columns(-10);
  EXPECT_EQ(location.end.column, 1);
  location.columns(6);
  location.lines(0);
  EXPECT_EQ(location.end.column, 7);
  location.lines(-5);
  EXPECT_EQ(location.end.line, 1);
  EXPECT_EQ(location.end.column, 1);
  location.lines(2);
  location.step();
  EXPECT_EQ(location.begin.line, 3);
}

TEST_F(ScannerTest, WrittenFormsOfTokens) {
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"subto st st. s.t s.t.", "subto subto subto subto subto"},
      {"subject  to subject\tto", "subto subto"},
      {"subject\nto", "name to"},
      {"for forall", "forall forall"},
      {"** ^ .^", "**|^ **|^ ELEMENT_POW"},
      {"pi PI Pi", "pi|PI pi|PI name"},
      {"mod modulo module", "mod|module mod|module name"},
      {"\\ without", "WITHOUT WITHOUT"},
      {"import Import IMPORT", "import import name"},
      {"set sets Set setof", "set name name SETOF"},
      {"Iis iis IIS", "iis name name"},
      {"norm2 norm1 Timer", "NORM_TWO NORM_ONE Timer"},
      {"scale separate checkonly indicator", "SCALE SEPARATE CHECKONLY INDICATOR"},
      {"and or xor not", "AND OR XOR NOT"},
      {">>= := == != <= >= < >", ">> = := == != <= >= < >"},
      {"++ -- += -= *= /= .* ./", "++ -- += -= *= /= .* ./"},
      {"1..5", "number until number"},
      {".5 . 5", "number . number"},
      {".5e3 .5e+3 2e-3 1_a", "number name number number number name"},
      {"f'x' f\"x\"", "fstring name string"},
      {"A' A 'x'", "name ' name ' name '"},
      {"'x' = 'y'", "string = string"},
      {"(a)' [b]'", "( name ) ' [ name ] '"},
      {"a # comment ; x\nb", "name name"},
      {"self", "SELF"},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(ScannerTest, NumberValues) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12", 12},      {"1.25", 1.25},  {"2e3", 2000},      {"2E-1", 0.2},
               {".5", 0.5},     {".5e+2", 50},   {"2D3", 2000},      {"1d3", 1000},
               {"1.5d+2", 150}, {".5D-1", 0.05}, {"1e999", HUGE_VAL},
               // Rounding, underflow and the smallest subnormal as strtod reads them.
               {"9007199254740993", 9007199254740992.0},
               {"0.30000000000000004", 0.30000000000000004},
               {"1e-400", 0},
               {"4.9406564584124654e-324", 4.9406564584124654e-324}};
  for (const auto& c : cases) {
    auto source = std::make_shared<Stmt>("n", c.text, 1);
    parser().setCurrentStmt(source);
    std::istringstream input(c.text);
    Scanner scanner(parser(), input);
    Parser::symbol_type token = scanner.lex();
    ASSERT_EQ(token.kind(), Parser::symbol_kind::S_NUMBER) << c.text;
    EXPECT_EQ(token.value.as<double>(), c.value) << c.text;
  }
}

TEST_F(ScannerTest, NumbersConvertWholeOrFail) {
  // The second number form admits a doubled exponent sign, which denotes no number.
  EXPECT_EQ(errorOf("print .5e+-3;"),
            "*** File \"<stdin>\", line 1, column 7\n"
            "***   print .5e+-3;\n"
            "            ^^^^^^\n"
            "SyntaxError: invalid number .5e+-3");
  EXPECT_NE(errorOf("x = .5e--3;").find("SyntaxError: invalid number .5e--3"), std::string::npos);
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print 1d3; print 2D-1;"); }), "1000\n0.2\n");
}

TEST_F(ScannerTest, TokenLocations) {
  auto source = std::make_shared<Stmt>("f.qrn", "ab  cd\r\n x\r\ry'", 4);
  parser().setCurrentStmt(source);
  std::istringstream input(source->text());
  Scanner scanner(parser(), input);
  std::ostringstream where;
  while (true) {
    Parser::symbol_type token = scanner.lex();
    if (token.kind() == Parser::symbol_kind::S_YYEOF) break;
    where << token.location << ' ';
  }
  // CR LF and a lone CR each end one line; the transpose mark right after
  // a name is located on its own.
  EXPECT_EQ(where.str(), "f.qrn:4.1-2 f.qrn:4.5-6 f.qrn:5.2 f.qrn:7.1 f.qrn:7.2 ");
}

TEST_F(ScannerTest, TypedNames) {
  model().symbols().setNameKind("lg", 1);
  model().symbols().setNameKind("st2", 2);
  model().symbols().setNameKind("ve", 3);
  model().symbols().setNameKind("co", 4);
  model().symbols().setNameKind("te", 7);
  model().symbols().setNameKind("tu", 8);
  model().symbols().setNameKind("ma", 9);
  model().symbols().setNameKind("du", 10);
  model().symbols().setNameKind("odd", 5);
  EXPECT_EQ(tokens("lg st2 ve co te tu ma du odd"),
            "logical symbol name set symbol name var symbol name const symbol name "
            "tensor symbol name struct symbol struct symbol duck symbol name");

  declare("p", SymbolKind::Numb);
  declare("s", SymbolKind::Strg);
  declare("t", SymbolKind::Tensor);
  declare("S", SymbolKind::Set);
  declare("x", SymbolKind::Var);
  declare("xs", SymbolKind::VarSolved);
  declare("ms", SymbolKind::MatrixVarSolved);
  declare("X", SymbolKind::MatrixVar);
  declare("c", SymbolKind::Constraint);
  declare("o", SymbolKind::Objective);
  EXPECT_EQ(tokens("p s t S x xs ms X c o"),
            "const symbol const symbol const symbol set symbol variable symbol "
            "solved variable symbol solved variable symbol ndvariable symbol "
            "constraint symbol objective symbol");

  // After let the next name is plain, even one with a kind; the kind wins
  // over a symbol of the same name.
  model().symbols().setNameKind("p", 4);
  EXPECT_EQ(tokens("let co co p"), "let name const symbol name const symbol name");
}

TEST_F(ScannerTest, DefinesAndDeclaredNames) {
  EXPECT_EQ(tokens("def d"), "def DEFNAME");
  DefinePtr define = parser().DefineManager::find("d");
  ASSERT_TRUE(define);
  EXPECT_EQ(tokens("d"), "CONSTDEF");
  const struct {
    int32_t kind;
    const char* token;
  } kinds[] = {{1, "CONSTDEF"}, {2, "BOOLDEF"}, {3, "SETDEF"}, {4, "VARDEF"}};
  for (const auto& k : kinds) {
    define->setKind(k.kind);
    EXPECT_EQ(tokens("d"), k.token);
  }
  // A declaration keyword is consumed by the next name only: the keyword
  // before an already typed name is dropped too.
  model().symbols().setNameKind("k", 4);
  EXPECT_EQ(tokens("set k q"), "set const symbol name name");
  EXPECT_EQ(tokens("var q"), "var name");
}

TEST_F(ScannerTest, NameErrors) {
  declare("a", SymbolKind::Numb);
  declare("none", SymbolKind::None);
  declare("term", SymbolKind::Term);
  declare("mn", SymbolKind::MatrixNumb);
  parser().DefineManager::add("d", Define::kPending);
  parser().DefineManager::add("bad", 7);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"set a", "NameError: name `a` already in use"},
      {"param d", "NameError: name `d` already in use"},
      {"def a", "NameError: name `a` already in use"},
      {"x = none", "NameError: symbol none not initialised"},
      {"x = term", "NameError: name 'term' is not defined"},
      {"x = mn", "NameError: name 'mn' is not defined"},
      {"x = bad", "NameError: name 'bad' is not defined"},
  };
  for (const auto& c : cases) {
    try {
      tokens(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Parser::syntax_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Through the parser the same error is a located NameError.
  EXPECT_EQ(errorOf("x = 1;\nset a;"),
            "*** File \"<stdin>\", line 2, column 5\n"
            "***   set a;\n"
            "          ^\n"
            "NameError: name `a` already in use");
}

TEST_F(ScannerTest, InvalidCharactersAreSyntaxErrors) {
  EXPECT_EQ(errorOf("set café;"),
            "*** File \"<stdin>\", line 1, column 8\n"
            "***   set café;\n"
            "             ^\n"
            "SyntaxError: invalid character \\xc3");
  EXPECT_EQ(errorOf("x = 1 $ 2;"),
            "*** File \"<stdin>\", line 1, column 7\n"
            "***   x = 1 $ 2;\n"
            "            ^\n"
            "SyntaxError: invalid character $");
  // An unterminated double quote and a lone "@" have no rule either.
  EXPECT_NE(errorOf("print \"abc;").find("invalid character \""), std::string::npos);
  EXPECT_NE(errorOf("@ x").find("invalid character @"), std::string::npos);
  // An unterminated single quote is the transpose mark.
  EXPECT_EQ(tokens("'abc"), "' name");
}

TEST_F(ScannerTest, LineEndsAreTokensOnlyInDataSections) {
  EXPECT_EQ(tokens("a\nb # c\n"), "name name");
  parser().lexicalModes().push_back(BaseParser::kDataSectionMode);
  EXPECT_EQ(tokens("a\r\nb # c\n\n"), "name newline name newline newline");
  parser().lexicalModes().push_back(4);
  EXPECT_EQ(tokens("a\nb"), "name name");
}

TEST_F(ScannerTest, EmbeddedBlockEndsAtFirstStandaloneEnd) {
  auto source = std::make_shared<Stmt>("e", "@py x = friend\n  end_y = 1 end print", 1);
  parser().setCurrentStmt(source);
  std::istringstream input(source->text());
  Scanner scanner(parser(), input);
  EXPECT_EQ(scanner.lex().value.as<std::string_view>(), "@py");
  Parser::symbol_type block = scanner.lex();
  ASSERT_EQ(block.kind(), Parser::symbol_kind::S_EMBED_CODE_BLOCK);
  EXPECT_EQ(block.value.as<std::string_view>(), " x = friend\n  end_y = 1 ");
  EXPECT_EQ(scanner.lex().kind(), Parser::symbol_kind::S_PRINT);
  // Lines inside the block are counted.
  std::ostringstream where;
  where << block.location;
  EXPECT_EQ(where.str(), "e:1.4-2.15");

  // A block that never ends is the end of the source.
  EXPECT_EQ(tokens("@py x = 1"), "@name");
}

// Top-level sources share one scanner: each starts in the first state, so an
// unended block or a pending transpose mark stays with the source it began in.
TEST_F(ScannerTest, EachSourceStartsAfresh) {
  EXPECT_THROW(run("@py x = 1;"), Exception);
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print 5;"); }), "5\n");
  EXPECT_THROW(run("param m = [1, 2]; print (m)"), Exception);
  EXPECT_EQ(qarn_test::captureStdout([&] { run("print 'x';"); }), "x\n");
}

bool operator==(const LineToken& a, const LineToken& b) {
  return a.kind == b.kind && a.begin == b.begin && a.end == b.end;
}

// The tokens of a line read after lines that left `insideEmbeddedCode` as it
// is, by a scanner without a model over the whole line; `insideEmbeddedCode`
// becomes what the line leaves.
std::vector<LineToken> everyToken(std::string_view line, bool& insideEmbeddedCode) {
  const auto offset = [](const Position& position) {
    return static_cast<size_t>(position.column - 1);
  };
  TextStreamBuf text(line);
  std::istream input(&text);
  Scanner scanner(input);
  scanner.restart(input, insideEmbeddedCode);
  std::vector<LineToken> tokens;
  for (;;) {
    try {
      const Parser::symbol_type symbol = scanner.lex();
      if (symbol.kind() == Parser::symbol_kind::S_YYEOF) break;
      tokens.push_back(
          {symbol.kind(), offset(symbol.location.begin), offset(symbol.location.end)});
    } catch (const Parser::syntax_error& error) {
      tokens.push_back(
          {Parser::symbol_kind::S_YYUNDEF, offset(error.location.begin), offset(error.location.end)});
    }
  }
  insideEmbeddedCode = scanner.insideEmbeddedCode();
  return tokens;
}

// Lines read one after another by the line scanner give the tokens the
// scanner gives, in place, but for some numbers and operators: a left-out
// token is made of digits, blanks and the characters ,.:+-*/=<>!%|^ alone.
void expectTheScannersTokens(const std::vector<std::string>& lines) {
  LineScanner lineScanner;
  bool insideEmbeddedCode = false;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::vector<LineToken> expected = everyToken(line, insideEmbeddedCode);
    lineScanner.start(line);
    size_t next = 0;
    for (LineToken token; lineScanner.next(token);) {
      for (; next < expected.size() && !(expected[next] == token); ++next) {
        const LineToken& left = expected[next];
        ASSERT_NE(left.kind, Parser::symbol_kind::S_YYUNDEF) << left.begin;
        EXPECT_EQ(line.substr(left.begin, left.end - left.begin).find_first_not_of(
                      "0123456789 \t,.:+-*/=<>!%|^"),
                  std::string::npos)
            << left.begin;
      }
      ASSERT_LT(next, expected.size()) << "a token the scanner does not give at " << token.begin;
      ++next;
    }
    for (; next < expected.size(); ++next)
      EXPECT_EQ(line.substr(expected[next].begin, expected[next].end - expected[next].begin)
                    .find_first_not_of("0123456789 \t,.:+-*/=<>!%|^"),
                std::string::npos);
    EXPECT_EQ(lineScanner.insideEmbeddedCode(), insideEmbeddedCode);
  }
}

TEST(LineScannerTest, ReadsLinesAsTheScannerDoes) {
  const std::string entries = [] {
    std::string text;
    for (int k = 0; k < 40; ++k) text += std::to_string(k) + ": 0." + std::to_string(k) + ", ";
    return text;
  }();
  expectTheScannersTokens({
      "param v[K] := " + entries + "40: 0.5;",
      // After a run: an exponent, a name before a transpose, a string, a comment.
      entries + "1e5'a' " + entries + "x' " + entries + "'b,c' " + entries + "# (",
      "(" + entries + ")' " + entries + "if " + entries + "end;",
      // A run inside embedded code is code, and one after it is read again.
      "@py " + entries,
      entries + " end " + entries + "}",
      "  \t" + entries + "\t",
      // Data rows: a run that reaches the end of the line.
      "0 0.134364",
      "7, -1.5e-3 , 2.",
      "",
  });
}

// Random lines of numbers, operators and the tokens that surround them.
TEST(LineScannerTest, ReadsRandomLinesAsTheScannerDoes) {
  const std::vector<std::string> runPieces = {
      "0", "12", "3.25", ".5", " ", "  ", "\t", ",", ", ", ": ", ":=", "..", ".", "+", "-",
      "*", "/", "=", "<=", ">=", "!=", "!", "^", "**", ".*", ".^", "%", "|", ">>", "++"};
  const std::vector<std::string> otherPieces = {
      "e", "e5", "E", "d2", "x", "x1", "if", "end", "then", "(", ")", "[", "]", "{", "}",
      ";", "'", "\"", "'a b'", "\"c,d\"", "f'g'", "# c", "@py", "s.t", "st.", "subject to",
      "\\", "$", "\x01", "\xc3\xa9"};
  std::mt19937 random(20261216);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    const double runShare = std::array{0.3, 0.9, 0.99}[random() % 3];
    std::string line;
    for (size_t pieces = 1 + random() % 200; pieces > 0; --pieces) {
      const bool run = std::uniform_real_distribution<>(0, 1)(random) < runShare;
      const std::vector<std::string>& from = run ? runPieces : otherPieces;
      line += from[random() % from.size()];
    }
    lines.push_back(line);
  }
  expectTheScannersTokens(lines);
}

}  // namespace
}  // namespace core
