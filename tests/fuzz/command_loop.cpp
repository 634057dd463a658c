// Fuzz target: the interactive loop's statement gathering and tokenising.
// The input's lines are gathered as the loop gathers them (strings read and
// comments cut as the language does, brackets tracked across lines, a
// statement complete at a ';' or a closed block) and every complete
// statement is cut into tokens, as for the loop's commands and for a
// solver's option name. The commands themselves are not run: they change
// directories and write files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHarness.h"
#include "cli/PendingStatement.h"

namespace {

void tokenize(const core::PendingStatement& statement) {
  for (const std::string& token : statement.tokens(" \t")) {
    if (token.empty()) qarn_fuzz::finding("an empty token");
    std::vector<std::string> parts;
    core::tokenizeStatement({token}, parts, "_");
  }
}

// Gathers one line; a complete statement is tokenised and cleared.
void gather(std::string line, core::PendingStatement& pending) {
  const std::string original = line;
  pending.scan(line);
  if (std::string_view(original).substr(0, line.size()) != line)
    qarn_fuzz::finding("scanning changed the line instead of cutting it");
  if (pending.empty() && line.empty()) return;
  pending.append(line);
  if (!pending.complete()) return;
  pending.dropFinalSemicolons();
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
    core::PendingStatement pending;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      gather(text.substr(start, end - start), pending);
      start = end + 1;
    }
    tokenize(pending);
  });
  return 0;
}
