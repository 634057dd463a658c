// Solving a free MPS text with Debian's cbc and reading its solution back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace palvion {

struct CbcResult {
  // The solve result code of the .sol: 0 solved, 200 infeasible,
  // 300 unbounded, 400 stopped at a limit, 500 failure.
  int32_t code = 500;
  std::string status;           // cbc's words, "Optimal" ...
  std::vector<double> primals;  // by column
  std::vector<double> duals;    // by row: change of the optimum per unit of the row's bound
};

// Runs cbc (found on PATH) in a private temporary directory; std::runtime_error
// when it cannot run or leaves no solution.
CbcResult solveWithCbc(const std::string& mps, int32_t rows, int32_t columns, bool maximize);

}  // namespace palvion
