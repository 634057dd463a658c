// The library turn, whether this thread holds it, and giving the interpreter
// lock away around the waits and the long calls.
#include "LibraryTurn.h"

#include <pybind11/pybind11.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace qarnpy {

namespace {

namespace py = pybind11;

// How often a waiting thread looks at Python's signals.
constexpr std::chrono::milliseconds kSignalLook{20};

class Turn {
 public:
  bool tryTake() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !std::exchange(taken_, true);
  }

  void giveBack() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      taken_ = false;
    }
    freed_.notify_one();
  }

  // Takes the turn once it is free, waiting at most `limit`; true when taken.
  bool takeWithin(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!freed_.wait_for(lock, limit, [this] { return !taken_; })) return false;
    taken_ = true;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  bool taken_ = false;
};

// Never destroyed: daemon threads may still wait for it as the process ends.
Turn& theTurn() {
  static Turn* const turn = new Turn;
  return *turn;
}

thread_local bool tHoldsTurn = false;

bool interpreterExits() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

[[noreturn]] void sleepUntilTheProcessEnds() {
  if (std::exchange(tHoldsTurn, false)) theTurn().giveBack();
  for (;;) ::pause();
}

// Waits for the turn and takes it without the interpreter lock, so that a
// thread that calls the library again and again cannot keep it from the
// others; looks at Python's signals now and then. False when kUnlessExiting
// gives up.
bool waitForTurn(LibraryTurn::Waiting waiting) {
  for (;;) {
    if (waiting == LibraryTurn::kUnlessExiting && interpreterExits()) return false;
    {
      const InterpreterReleased released;
      // Marked held at once: a thread parked as it takes the lock back gives it back.
      tHoldsTurn = theTurn().takeWithin(kSignalLook);
    }
    if (waiting == LibraryTurn::kInterruptibly && PyErr_CheckSignals() != 0) {
      if (std::exchange(tHoldsTurn, false)) theTurn().giveBack();
      throw py::error_already_set();
    }
    if (tHoldsTurn) return true;
  }
}

}  // namespace

// A thread that holds the turn may wait for the interpreter lock, and one
// that holds the interpreter lock never waits for the turn: no two threads
// can wait for each other.
LibraryTurn::LibraryTurn(Waiting waiting) {
  if (tHoldsTurn) return;
  if (!theTurn().tryTake() && !waitForTurn(waiting)) return;
  taken_ = tHoldsTurn = true;
}

LibraryTurn::~LibraryTurn() {
  if (!taken_) return;
  tHoldsTurn = false;
  theTurn().giveBack();
}

bool LibraryTurn::held() const { return tHoldsTurn; }

InterpreterReleased::InterpreterReleased() : state_(PyEval_SaveThread()) {}

// At its exit the interpreter ends a thread that asks for the lock with
// pthread_exit, whose unwinding could not pass this destructor; nothing else
// unwinds out of taking the lock.
InterpreterReleased::~InterpreterReleased() {
  try {
    PyEval_RestoreThread(state_);
  } catch (...) {
    sleepUntilTheProcessEnds();
  }
}

}  // namespace qarnpy
