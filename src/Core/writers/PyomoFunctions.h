// The Python functions a generated Pyomo script defines for itself: rows that
// resolve to constants, ranges worked out as the model does, and comparisons
// of numbers, membership and set building by the model's rule of equality.
#pragma once

#include <string>
#include <vector>

namespace core {

// The definitions of the script's own functions that `lines` call, each
// after those it calls ("" when they call none).
std::string pyomoScriptFunctions(const std::vector<std::string>& lines);

}  // namespace core
