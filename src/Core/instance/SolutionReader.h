// Reading a solution file into the records of a model. Each reader parses
// the whole file and checks it against the model first, so a failure leaves
// every record as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Forward.h"

namespace core {

class SymbolRegistry;

// An AMPL solution file of the last NL write: primal values go to the
// variables by NL column (auxiliary variables have none), duals to the
// constraints by NL row, "objno" result codes to the objectives; the symbols
// of solved variables become VarSolved. Without primal values only "iis"
// suffixes are stored (Warning "solution is not available" when there are
// none). Malformed input is IOReadError naming the file and the line;
// OverflowError "number exceed" for an integer value outside 32 bits.
void readAmplSolution(const std::string& path, FlatModel& model, const SymbolRegistry& symbols);

// The default solver's text solution of the last MPS write; `columns` are
// the variables with their names in the MPS file.
void readTextSolution(const std::string& path, FlatModel& model, const SymbolRegistry& symbols,
                      const std::vector<std::pair<std::string, VarPtr>>& columns);

}  // namespace core
