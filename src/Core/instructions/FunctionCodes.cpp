// Function-name tables of variable expressions, filled once on first use.
#include "instructions/FunctionCodes.h"

#include <string>
#include <unordered_map>

#include "algebra/Mono.h"
#include "values/Immortal.h"

namespace core {

namespace {

using CodeTable = std::unordered_map<std::string_view, int32_t>;

// Answers 0 for an unknown name, so no function in a table may have the code 0. The lookup uses
// find, which leaves the shared table unchanged.
int32_t lookup(const CodeTable& table, std::string_view name) {
  const auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

}  // namespace

// Several names share a code: "log" and "ln" are both kLn, "fabs" and "abs" both kAbs, "log2" and
// "logb" both kLog2. The keys are views of string literals, which live as long as the program.
int32_t termFunctionCode(std::string_view name) {
  // clang-format off
  static const Immortal<CodeTable> table(CodeTable{
      {"exp", kExp},     {"sqrt", kSqrt},   {"log10", kLog10}, {"log", kLn},
      {"ln", kLn},       {"sin", kSin},     {"cos", kCos},     {"tan", kTan},
      {"asin", kAsin},   {"acos", kAcos},   {"atan", kAtan},   {"atan2", kAtan2},
      {"sinh", kSinh},   {"cosh", kCosh},   {"tanh", kTanh},   {"asinh", kAsinh},
      {"acosh", kAcosh}, {"atanh", kAtanh}, {"fabs", kAbs},    {"abs", kAbs},
      {"sgn", kSign},    {"pow", kPower},   {"sgnpow", kSignedPower},
      {"log2", kLog2},   {"logb", kLog2},   {"log1p", kLog1p},
  });
  // clang-format on
  return lookup(*table, name);
}

// These numbers are separate from the monomial codes and must not be mixed with them: "exp" is 4
// here, and "log" and "ln" have codes of their own, 3 and 5. Some names known to termFunctionCode,
// such as "log10", "atan2" and "fabs", give 0.
int32_t ndFunctionCode(std::string_view name) {
  static const Immortal<CodeTable> table(CodeTable{
      {"sqrt", 1},   {"I", 2},      {"log", 3},    {"exp", 4},    {"ln", 5},     {"sin", 6},
      {"cos", 7},    {"tan", 8},    {"asin", 9},   {"acos", 10},  {"atan", 11},  {"sinh", 12},
      {"cosh", 13},  {"tanh", 14},  {"asinh", 15}, {"acosh", 16}, {"atanh", 17}, {"abs", 18},
      {"sgn", 19},   {"pow", 20},   {"min", 22},   {"max", 23},   {"log2", 24},  {"log1p", 25},
      {"norm2", 27}, {"norm1", 28}, {"norm", 29},  {"det", 31},   {"tr", 32},
  });
  return lookup(*table, name);
}

}  // namespace core
