// Completion candidates chosen by the first character of the input.
#include "cli/Completion.h"

#include <cstring>
#include <string_view>

#include "instance/KnownSolvers.h"

namespace core {

namespace {

// Words offered together for one first character; `first` is compared alone, so the rest of the
// input never narrows the choice.
struct FixedCandidates {
  char first;
  std::vector<const char*> words;
};

const std::vector<FixedCandidates>& fixedCandidates() {
  static const std::vector<FixedCandidates> table = {
      {'c', {"cd", "clear"}},
      {'d', {"display"}},
      {'e', {"exit"}},
      {'f', {"forall"}},
      {'h', {"help"}},
      {'m', {"model"}},
      {'p', {"param", "print", "pwd"}},
      {'r', {"reset"}},
      {'s', {"set"}},
      {'v', {"version"}},
  };
  return table;
}

constexpr std::string_view kOptionWord = "option";
constexpr std::string_view kOptionSolver = "option solver";

void completeOption(std::string_view text, std::vector<std::string>& candidates) {
  // Up to six characters only the bare word is offered, whatever follows the 'o'; "option " with
  // its space has seven and gets the full list.
  if (text.size() <= kOptionWord.size()) {
    candidates.emplace_back(kOptionWord);
    return;
  }
  candidates.emplace_back("option model_name");
  candidates.emplace_back("option solver");
  candidates.emplace_back("option solver_path");
  // "option solver_path" begins with the same text, so it brings up the solver names too.
  if (text.starts_with(kOptionSolver))
    for (const KnownSolver& solver : knownSolvers())
      candidates.push_back("option solver " + solver.first);
  for (const KnownSolver& solver : knownSolvers())
    candidates.push_back("option " + solver.first + "_options");
}

}  // namespace

void completeCommand(const char* text, std::vector<std::string>& candidates) {
  const std::string_view input(text);
  // front() needs at least one character. An empty line gets no candidates, which completeLine
  // answers with the bell.
  if (input.empty()) return;
  if (input.front() == 'o') {
    completeOption(input, candidates);
    return;
  }
  for (const FixedCandidates& entry : fixedCandidates()) {
    // "cx" still yields "cd" and "clear", since only the 'c' counts.
    if (entry.first != input.front()) continue;
    candidates.insert(candidates.end(), entry.words.begin(), entry.words.end());
  }
}

}  // namespace core
