// Ctrl-C (SIGINT) while qarn works. An open scope catches the signal in place
// of the process's own handling; the work inside polls for it. When the last
// scope closes, the process's own handling is back exactly as it was, unless
// the host set an action of its own meanwhile: that one stays. Where that
// handling is the default action, a Ctrl-C that nothing acted on (it came
// after the last look of a call's last statement) is raised again then, and
// ends the process as it would have without the scopes.
//
//   InterruptScope statement(InterruptScope::Use::StopStatements);
//   model.eval(text);   // a Ctrl-C ends it in InterruptedError "statement interrupted"
//
//   InterruptScope call(InterruptScope::Use::StopStatementsAndPassOn);
//   model.eval(text);   // the same, and a host's own SIGINT handler learns of it
//
//   InterruptScope wait(InterruptScope::Use::PollAndPassOn);
//   while (!childEnded()) if (wait.interrupted()) stopChild();
//
//   InterruptScope work(InterruptScope::Use::CarryIntoCalls);
//   Table table = convert(hostData);   // a Ctrl-C here reaches the host's handler
//   model.setData(table);              // and stops this call at its first step
#pragma once

#include <atomic>
#include <cstdint>

namespace core {

class InterruptScope {
 public:
  enum class Use {
    // Statements evaluated inside stop at their next step; the interrupt
    // ends there.
    StopStatements,
    // Statements stop as with StopStatements, and the interrupt is passed on
    // as with PollAndPassOn: for a host's call into the library.
    StopStatementsAndPassOn,
    // Only the owner polls interrupted(). A handler function the process had
    // for SIGINT gets each signal too, at once and on the thread it landed
    // on, so a host learns of the interrupt as it would have without the scope.
    PollAndPassOn,
    // A host's own work around its calls into the library (preparing their
    // data, freeing it afterwards): interrupts are passed on as with
    // PollAndPassOn, and a scope that stops statements, opened on the same
    // thread after one came, stops them at once.
    CarryIntoCalls,
  };

  // Scopes nest and may be open on several threads; the first one installs
  // the catching, unless the process ignores SIGINT (then nothing is caught).
  // Scopes of one thread close in the reverse order of their opening, on that
  // thread; a CarryIntoCalls scope may close on any thread, and carries only
  // into the calls of the thread that opened it.
  explicit InterruptScope(Use use);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  // A SIGINT arrived since this scope opened, or the statements this thread
  // runs are being stopped. An owner that is told so acts on it: the SIGINT
  // is not raised again when the scopes close.
  bool interrupted() const;

  // The SIGINTs that scopes have caught so far, on every thread: one that
  // comes while a scope closes is either counted or reaches the process's
  // own handling.
  static uint64_t interruptCount();

  // The statements running now in scopes that stop them, on every thread,
  // stop at their next step, as at a Ctrl-C, though no SIGINT is counted;
  // statements begun afterwards run. Safe in a signal handler.
  static void stopRunningStatements();

 private:
  void openStatements();
  void closeStatements();

  Use use_;
  uint64_t interruptsAtOpen_;
};

// Work that a program has done between the steps of its statements, on the
// thread that runs them, when a signal handler or another thread asks for
// it: the qarn program writes out what a long statement printed so far. Set
// before it is asked for; a request that comes while no statement runs is
// met by the next checkStatementInterrupt or doDeferredWork.
using DeferredWork = void (*)() noexcept;
void setDeferredWork(DeferredWork work);
// Safe from any thread and in a signal handler.
void requestDeferredWork();
// Does the work now if it was asked for.
void doDeferredWork();

// The statements of one call, one after another: once a statement has run
// to its end and stays, a stop that comes is the next statement's. Until
// that statement begins, looks raise nothing; a call that ends first (it has
// no next statement) completes, and the stop goes no further than its scope:
// a host learns of the Ctrl-C as of one after the call returned. A scope
// that stops statements, opening or closing, ends the wait.
//   run(statement);       // ran to its end and stays
//   betweenStatements();
//   ...                   // reading the next statement's first token
//   statementBegins();    // a stop now stops it, before it has changed anything
void betweenStatements();
void statementBegins();

namespace interrupt_detail {
// The bits of the word that every step of a long statement looks at.
// kStopStatements stays set while a statement that is being stopped runs on
// some thread: a step then asks whether its own statement is one of them.
inline constexpr uint8_t kStopStatements = 1;
inline constexpr uint8_t kDeferredWork = 2;
extern std::atomic<uint8_t> attention;
// Does the deferred work, then stops this thread's statement if it is being
// stopped and one has begun.
void attend();
}  // namespace interrupt_detail

// InterruptedError "statement interrupted" once a SIGINT arrived while this
// thread's outermost scope that stops statements is open, unless no statement
// has begun since the last one ran (betweenStatements); the deferred work, if
// asked for.
inline void checkStatementInterrupt() {
  if (interrupt_detail::attention.load(std::memory_order_relaxed) != 0) [[unlikely]]
    interrupt_detail::attend();
}

}  // namespace core
