// Front-end benchmark: scanner throughput on a data section of a million
// lines and on single tokens of megabytes, and parsing parameter entry lists
// of 10^4, 10^5 and 10^6 entries (parsed, not run), with the time to release
// each statement's tree.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "frontend/BaseParser.h"
#include "frontend/Scanner.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "sets/SimpleSets.h"
#include "values/Symbol.h"

namespace {

using qarn_bench::Stopwatch;

// Drives the scanner directly, without eval, so the parser state it works with is set up by hand
// before the clock starts; building the text is not timed.
void scannerThroughput(int64_t lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 24);
  for (int64_t i = 0; i < lines; ++i)
    text += "k" + std::to_string(i) + " " + std::to_string(i) + ".5, -3 \"s\"\n";

  core::ModelInstance model;
  core::BaseParser& parser = model.parser();
  parser.setCurrentStmt(std::make_shared<core::Stmt>("bench", text, 1));
  // Pushed before the first lex call, so that the whole text is read as data section lines;
  // longTokens leaves the mode stack as it is.
  parser.lexicalModes().push_back(core::BaseParser::kDataSectionMode);
  std::istringstream input(text);
  core::Scanner scanner(parser, input);

  Stopwatch clock;
  // The end-of-input token stops the loop and is not counted.
  int64_t tokens = 0;
  while (scanner.lex().kind() != core::Parser::symbol_kind::S_YYEOF) ++tokens;
  const double seconds = clock.seconds();
  std::printf("scanner: %lld lines, %lld tokens in %.3f s: %.2f M tokens/s, %.1f MB/s\n",
              static_cast<long long>(lines), static_cast<long long>(tokens), seconds,
              tokens / seconds / 1e6, text.size() / seconds / 1e6);
}

// One string literal, one comment and one name of `bytes` bytes each: the time
// grows with the length, not with its square.
void longTokens(size_t bytes) {
  const std::string body(bytes, 'x');
  for (const std::string& text : {"\"" + body + "\"", "# " + body + "\n", "n" + body}) {
    // A new model for each text, so no parser state carries over from the token before.
    core::ModelInstance model;
    core::BaseParser& parser = model.parser();
    parser.setCurrentStmt(std::make_shared<core::Stmt>("bench", text, 1));
    std::istringstream input(text);
    core::Scanner scanner(parser, input);
    Stopwatch clock;
    while (scanner.lex().kind() != core::Parser::symbol_kind::S_YYEOF) {
    }
    const double seconds = clock.seconds();
    // The precision in %.8s keeps the megabytes of text out of the report.
    std::printf("scanner: one token of %zu MB (%.8s...): %.3f s, %.1f MB/s\n", bytes >> 20,
                text.c_str(), seconds, text.size() / seconds / 1e6);
  }
}

// Three entries give "param p[R] := <1> 1.25, <2> 2.25, <3> 3.25;", and the values start over
// after 97, so entry 98 is "<98> 1.25".
void parseEntryList(int64_t entries) {
  std::string text = "param p[R] := ";
  text.reserve(static_cast<size_t>(entries) * 16);
  for (int64_t i = 1; i <= entries; ++i) {
    if (i > 1) text += ", ";
    text += "<" + std::to_string(i) + "> " + std::to_string(i % 97) + ".25";
  }
  text += ";\n";

  core::ModelInstance model;
  // Declares R as a set up front, because the statement uses it as the index set of p.
  model.symbols().add("R", static_cast<int32_t>(core::SymbolKind::Set),
                      std::make_shared<core::SetPseudo>(), 1, nullptr);
  core::NodePtr tree;
  // The observer only stores the tree and never executes it, so eval measures parsing; the stored
  // pointer also keeps the tree alive until the release is timed.
  model.parser().setStatementObserver([&](const core::NodePtr& statement) { tree = statement; });

  Stopwatch parseClock;
  model.eval(text);
  const double parseSeconds = parseClock.seconds();
  Stopwatch releaseClock;
  tree.reset();
  const double releaseSeconds = releaseClock.seconds();
  std::printf(
      "parse param p[R] := ... with %8lld entries: %.3f s (%.0f ns/entry), release %.3f s,"
      " peak %.0f MiB\n",
      static_cast<long long>(entries), parseSeconds, parseSeconds / entries * 1e9, releaseSeconds,
      qarn_bench::peakMemoryMiB());
}

}  // namespace

int main() {
  scannerThroughput(1000000);
  // From 4 to 16 MB a linear scan takes about 4 times as long, a quadratic one about 16 times.
  for (size_t megabytes : {4, 16}) longTokens(megabytes << 20);
  // Linear parsing shows as a flat ns/entry across the tenfold steps.
  for (int64_t entries : {10000, 100000, 1000000}) parseEntryList(entries);
  return 0;
}
