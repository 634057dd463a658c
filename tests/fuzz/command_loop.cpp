// Fuzz target: the interactive loop's statement gathering and tokenising.
// The input's lines are gathered as the loop gathers them (comments cut,
// quotes and brackets tracked across lines, a statement complete at a ';'
// outside both) and every complete statement is cut into tokens, as for the
// loop's commands and for a solver's option name. The commands themselves
// are not run: they change directories and write files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHarness.h"
#include "cli/CommandLoop.h"

namespace {

void tokenize(const std::vector<std::string>& statement) {
  std::vector<std::string> tokens;
  core::tokenizeStatement(statement, tokens, " \t");
  for (const std::string& token : tokens) {
    if (token.empty()) qarn_fuzz::finding("an empty token");
    std::vector<std::string> parts;
    core::tokenizeStatement({token}, parts, "_");
  }
}

// Gathers one line; a complete statement is tokenised and cleared.
void gather(std::string line, std::vector<std::string>& pending, core::NestingStack& stack) {
  const std::string original = line;
  core::scanStatementLine(line, stack);
  if (std::string_view(original).substr(0, line.size()) != line)
    qarn_fuzz::finding("scanning changed the line instead of cutting it");
  if (!pending.empty() || !line.empty()) pending.push_back(std::move(line));
  if (pending.empty()) return;
  std::string& last = pending.back();
  while (!last.empty() && last.back() == ' ') last.pop_back();
  if (last.empty() || !stack.empty() || last.back() != ';') return;
  while (!last.empty() && last.back() == ';') last.pop_back();
  tokenize(pending);
  pending.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = qarn_fuzz::textOf(data, size);
  qarn_fuzz::runInput([&] {
    std::vector<std::string> pending;
    core::NestingStack stack;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      gather(text.substr(start, end - start), pending, stack);
      start = end + 1;
    }
    tokenize(pending);
  });
  return 0;
}
