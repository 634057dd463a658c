// The words of the solve result codes.
#include "algebra/SolveResult.h"

namespace core {

const char* solveResultWord(int32_t code) {
  static constexpr const char* kWords[] = {"solved",    "solved?", "infeasible",
                                           "unbounded", "limit",   "failure"};
  if (code < 0 || code >= 600) return "unknown";
  return kWords[code / 100];
}

}  // namespace core
