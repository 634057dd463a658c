// The solver programs the system knows by name, with the executable suffix
// and argument strings each is started with.
//
//   const SolverSpec* spec = findKnownSolver("cbc");   // nlArgs "-AMPL"
//   for (const auto& [name, spec] : knownSolvers()) ...  // in table order
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

struct SolverSpec {
  // Arguments behind a model file that is not NL (MPS, LP, flat text).
  std::string otherArgs;
  // Appended to the solver name to form the executable name for an NL model.
  std::string nlSuffix;
  // Arguments behind an NL model file.
  std::string nlArgs;
};

using KnownSolver = std::pair<std::string, SolverSpec>;

// The 22 known solvers in a fixed order, the default solver "palvion" first.
// Keys are lower case.
const std::vector<KnownSolver>& knownSolvers();

// The row of `name` (compared exactly), or nullptr.
const SolverSpec* findKnownSolver(std::string_view name);

inline constexpr std::string_view kDefaultSolver = "palvion";

}  // namespace core
