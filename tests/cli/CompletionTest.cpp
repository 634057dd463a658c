// Completion candidates of the interactive loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Completion.h"
#include "instance/KnownSolvers.h"

namespace core {
namespace {

using Candidates = std::vector<std::string>;

// Checks which completions the interactive loop offers for typed text. Whole lists are compared,
// so the order of candidates counts as well as their content.
Candidates complete(const char* text) {
  Candidates candidates;
  completeCommand(text, candidates);
  return candidates;
}

// The first character alone selects among the command words: "cl" still offers "cd", and "dxyz"
// offers "display". Case matters, so "Model" gets nothing.
TEST(CompletionTest, CandidatesByFirstCharacter) {
  const struct {
    const char* text;
    Candidates candidates;
  } cases[] = {
      {"c", {"cd", "clear"}},
      {"cl", {"cd", "clear"}},
      {"dxyz", {"display"}},
      {"e", {"exit"}},
      {"f", {"forall"}},
      {"h", {"help"}},
      {"m", {"model"}},
      {"opt", {"option"}},
      {"option", {"option"}},
      {"p", {"param", "print", "pwd"}},
      {"r", {"reset"}},
      {"s", {"set"}},
      {"v", {"version"}},
      {"x", {}},
      {"", {}},
      {"Model", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(complete(c.text), c.candidates) << c.text;
}

TEST(CompletionTest, OptionLinesFollowTheKnownSolverTable) {
  Candidates options = {"option model_name", "option solver", "option solver_path"};
  Candidates solvers = options;
  // Solver choices must all precede the first "_options" line, so a single merged loop would
  // interleave them and break the comparison.
  for (const KnownSolver& solver : knownSolvers())
    solvers.push_back("option solver " + solver.first);
  for (const KnownSolver& solver : knownSolvers()) {
    options.push_back("option " + solver.first + "_options");
    solvers.push_back("option " + solver.first + "_options");
  }
  EXPECT_EQ(complete("option "), options);
  EXPECT_EQ(complete("option cbc"), options);
  EXPECT_EQ(complete("option solver"), solvers);
  // "solver_path" also starts with "solver", so it gets the longer list.
  EXPECT_EQ(complete("option solver_path"), solvers);

  // Candidates already in the vector must survive, with new ones added behind them.
  Candidates appended = {"kept"};
  completeCommand("h", appended);
  EXPECT_EQ(appended, (Candidates{"kept", "help"}));
}

}  // namespace
}  // namespace core
