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

// An AMPL solution file of the last NL write: primal values go to the
// variables by NL column (auxiliary variables have none), duals to the
// constraints by NL row; the symbols of solved variables become VarSolved.
// Without primal values only "iis" suffixes are stored (Warning "solution is
// not available" when there are none). The solve's result, the code of its
// "objno" line and the solver's message, goes to every objective and is
// returned. Malformed input is IOReadError naming the file and the line;
// OverflowError "number exceed" for an integer value outside 32 bits.
SolveResultPtr readAmplSolution(const std::string& path, FlatModel& model,
                                const SymbolRegistry& symbols);

// The default solver's text solution of the last MPS write; `columns` are
// the variables with their names in the MPS file. Its result has no message.
SolveResultPtr readTextSolution(const std::string& path, FlatModel& model,
                                const SymbolRegistry& symbols,
                                const std::vector<std::pair<std::string, VarPtr>>& columns);

}  // namespace core
