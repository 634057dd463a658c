// Reading a solution file into the records of a model. Each reader parses
// the whole file and checks it against the model first, so a failure leaves
// every record as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Forward.h"
#include "algebra/SolveResult.h"

namespace core {

class SymbolRegistry;

// What a solution file gave: the solve's result, shared with every
// objective of the model; and when its values could not be loaded, the
// first integer or binary variable whose value lies outside the 32-bit range
// or is not a number (no value was loaded then, and the result's answer is
// Nothing, as for a file without values).
struct SolutionRead {
  SolveResultPtr result;
  VarPtr outOfRange;
  double outOfRangeValue = 0;
  // The symbols whose kind became VarSolved, with the kinds they had.
  std::vector<std::pair<SymbolPtr, int32_t>> solvedSymbols;
};

// An AMPL solution file of the last NL write: primal values go to the
// variables by NL column (auxiliary variables have none), duals to the
// constraints by NL row; the symbols of solved variables become VarSolved.
// Without primal values only "iis" suffixes are stored. The result holds the
// code of the last "objno" line and the solver's message. Malformed input is
// IOReadError naming the file and the line.
SolutionRead readAmplSolution(const std::string& path, FlatModel& model,
                              const SymbolRegistry& symbols);

// The default solver's text solution of the last MPS write; `columns` are
// the variables with their names in the MPS file. Its result has no message.
SolutionRead readTextSolution(const std::string& path, FlatModel& model,
                              const SymbolRegistry& symbols,
                              const std::vector<std::pair<std::string, VarPtr>>& columns);

}  // namespace core
