// core::SolveResult: what a solver reported at the end of a solve, its solve
// result code and its message. One result is shared by every objective of
// the model it was read into and is never changed afterwards.
//
//   SolveResultPtr result = std::make_shared<const SolveResult>(SolveResult{200, "infeasible"});
//   solveResultWord(result->code);  // "infeasible"
//   solveResultWord(kNoSolveResult);  // "unknown"
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// The code of a solve whose solver gave none.
constexpr int32_t kNoSolveResult = -1;

struct SolveResult {
  int32_t code = kNoSolveResult;
  // The solver's message, its lines joined by '\n'; empty when it gave none.
  std::string message;
};

using SolveResultPtr = std::shared_ptr<const SolveResult>;

// The word for a solve result code: "solved" (0-99), "solved?" (100-199),
// "infeasible" (200-299), "unbounded" (300-399), "limit" (400-499),
// "failure" (500-599), "unknown" for any other code.
const char* solveResultWord(int32_t code);

// Codes from here on tell of a solve that found no solution it vouches for.
constexpr int32_t kFirstFailedSolveResult = 200;

}  // namespace core
