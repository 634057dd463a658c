// core::SolveResult: what a solve ended with: the solver's result code and
// message, and whether the solver's file held values; or, for a solve that
// failed before its solver answered, why. One result is shared by every
// objective of the model it was read into and is never changed afterwards.
//
//   SolveResultPtr result = std::make_shared<const SolveResult>(
//       SolveResult{200, "infeasible", SolveAnswer::Nothing});
//   solveResultWord(*result);  // "infeasible"
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// The code of a solve whose solver gave none.
constexpr int32_t kNoSolveResult = -1;

// What a solver's file held besides its verdict.
enum class SolveAnswer : int8_t {
  Nothing,  // no values: the solver found none, they could not be loaded, or the solve failed
  Values,   // values, read into the variables
  Iis,      // an irreducible infeasible subsystem, read into the iis marks
};

struct SolveResult {
  int32_t code = kNoSolveResult;
  // The solver's message, its lines joined by '\n'; empty when it gave none.
  // For a solve that failed before its solver answered, the error's text.
  std::string message;
  SolveAnswer answer = SolveAnswer::Nothing;
};

using SolveResultPtr = std::shared_ptr<const SolveResult>;

// Codes from here on tell of a solve that found no solution it vouches for.
constexpr int32_t kFirstFailedSolveResult = 200;

// The word for a solve result code: "solved" (0-99), "solved?" (100-199),
// "infeasible" (200-299), "unbounded" (300-399), "limit" (400-499),
// "failure" (500-599), "unknown" for any other code.
const char* solveResultWord(int32_t code);
// The word for a result: its code's word, or "failed" when the solve gave
// nothing to tell of but a code below 200 (or none): a crash, an error, a
// file that says solved and holds no values or values that cannot be loaded.
const char* solveResultWord(const SolveResult& result);

}  // namespace core
