// The words of the solve results.
#include "algebra/SolveResult.h"

namespace core {

const char* solveResultWord(int32_t code) {
  static constexpr const char* kWords[] = {"solved",    "solved?", "infeasible",
                                           "unbounded", "limit",   "failure"};
  // The negative test is needed because -1 / 100 truncates to 0, which would read as "solved"; the
  // upper one keeps the index within 0 to 5.
  if (code < 0 || code >= 600) return "unknown";
  return kWords[code / 100];
}

const char* solveResultWord(const SolveResult& result) {
  if (result.answer == SolveAnswer::Nothing && result.code < kFirstFailedSolveResult)
    return "failed";
  return solveResultWord(result.code);
}

}  // namespace core
