// The solution file a solver leaves beside an NL model: messages, the
// "Options" block, the counts, the duals and primals, "objno 0 <code>" and
// optional suffix blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace palvion {

struct Solution {
  std::string message;
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<double> duals;    // empty, or one per row
  std::vector<double> primals;  // empty, or one per column
  int32_t code = 0;
  // Rows marked 1 in an "iis" suffix block (none: no block).
  std::vector<int32_t> iisRows;
  bool hasIis = false;
};

// Writes the file; false when it cannot be written.
bool writeSol(const std::string& path, const Solution& solution);

}  // namespace palvion
