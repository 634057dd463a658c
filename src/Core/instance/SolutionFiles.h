// Parsing of the two solution file formats a solver hands back: the AMPL
// solution file (after an NL write) and the default solver's text solution
// (after an MPS write). Parsing only reads the file; the model instance
// checks the result against its model before it changes any record.
//
//   AmplSolution solution = parseAmplSolution("m.sol");
//   solution.primals;   // in NL column order
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace core {

// One suffix block: kind bits (kind & 3: 0 variables, 1 constraints,
// 2 objectives, 3 problem; kind & 4: real values), name and value lines.
struct SuffixBlock {
  int32_t kind = 0;
  std::string name;
  std::vector<std::pair<int64_t, double>> values;
  // The file line of values[i] is firstValueLine + i.
  int64_t firstValueLine = 0;
};

// An "objno" line: objective number and solve result code.
struct ObjectiveResult {
  int64_t objective = 0;
  int64_t code = 0;
  int64_t line = 0;
};

// The suffix part that follows the values of both formats.
struct SolutionSuffixes {
  std::vector<SuffixBlock> blocks;
  std::vector<ObjectiveResult> results;
  // Blocks named "iis" for variables or constraints that come before any
  // result code other than 200, in file order (indices into `blocks`).
  std::vector<size_t> iisBlocks;
};

struct AmplSolution {
  std::string file;
  // The solver's message: the lines before "Options", without blank lines
  // at either end, joined by '\n'.
  std::string message;
  int64_t constraintCount = 0;
  int64_t dualCount = 0;
  int64_t variableCount = 0;
  int64_t primalCount = 0;
  std::vector<double> duals;
  std::vector<double> primals;
  SolutionSuffixes suffixes;
};

struct TextSolution {
  std::string file;
  // Variable names as the MPS file spells them, with their values, in file order.
  std::vector<std::pair<std::string, double>> values;
  SolutionSuffixes suffixes;
};

// The numbers of rows and columns of the written model, which an AMPL
// solution must repeat.
struct WrittenModelSize {
  int64_t rows = 0;
  int64_t columns = 0;
};

// Both raise IOReadError "can not open the file '<path>'" when the file
// cannot be opened and IOReadError "<path>:<line>: <problem>" for malformed
// input, counts that do not fit `written` included; parseAmplSolution raises
// RuntimeError "additional options are not supported" for an option count
// below 1 or a second option value of 3.
AmplSolution parseAmplSolution(const std::string& path, const WrittenModelSize& written);
TextSolution parseTextSolution(const std::string& path);

}  // namespace core
