// A long call of a host program into the library (reading, evaluating,
// writing, solving): a Ctrl-C stops the statement that runs, which ends in
// InterruptedError, and reaches the program's own SIGINT handler, if it has
// one, at once and on the thread it landed on, as without the call. A program
// that ignores SIGINT is not interrupted. A call begun inside an
// InterruptWatch after a Ctrl-C came there stops before it does anything: a
// call that runs statements at its first statement's first token, which
// the stop then names, any other at its start.
//
//   void QARN::eval(const std::string& text) {
//     const InterruptibleCall call(InterruptibleCall::kRunsStatements);
//     instance_->eval(text);
//   }
#pragma once

#include "values/InterruptScope.h"

namespace qarn {

class InterruptibleCall {
 public:
  enum RunsStatements { kRunsStatements };

  InterruptibleCall() { core::checkStatementInterrupt(); }
  explicit InterruptibleCall(RunsStatements) {}

 private:
  core::InterruptScope interrupts_{core::InterruptScope::Use::StopStatementsAndPassOn};
};

}  // namespace qarn
