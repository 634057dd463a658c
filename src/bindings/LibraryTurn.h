// libqarn runs on one thread at a time: every call from Python into it holds
// the library turn. A thread waits for its turn without the interpreter lock,
// so the other Python threads go on meanwhile.
//
//   cls.def("getVariable", &qarn::QARN::getVariable, py::call_guard<LibraryTurn>());
//   LibraryTurn turn(LibraryTurn::kUnlessExiting);
//   if (turn.held()) delete model;
#pragma once

#include <pybind11/pybind11.h>

namespace qarnpy {

class LibraryTurn {
 public:
  enum Waiting { kInterruptibly, kUnlessExiting };

  // Takes the turn, unless this thread holds it already: Python code that a
  // call runs (conversions, finalizers, signal handlers) may call the library
  // again. Needs the interpreter lock, which it gives away while it waits.
  // kInterruptibly runs Python's signal handlers while it waits: one that
  // raises (KeyboardInterrupt at a Ctrl-C) ends the wait with its exception,
  // as py::error_already_set, and the call does not run. kUnlessExiting
  // raises nothing and waits for no other thread once the interpreter shuts
  // down: a daemon thread may never end its call.
  explicit LibraryTurn(Waiting waiting = kInterruptibly);
  ~LibraryTurn();
  LibraryTurn(const LibraryTurn&) = delete;
  LibraryTurn& operator=(const LibraryTurn&) = delete;

  // False only when kUnlessExiting found the turn taken at shutdown.
  bool held() const;

 private:
  bool taken_ = false;
};

// Gives the interpreter lock away for its own lifetime. Taking it back never
// unwinds the thread: one that the interpreter ends as it exits (a daemon
// thread back from the library) gives back the library turn and sleeps until
// the process ends, where the unwinding would end the process through
// std::terminate.
class InterpreterReleased {
 public:
  InterpreterReleased();
  ~InterpreterReleased();
  InterpreterReleased(const InterpreterReleased&) = delete;
  InterpreterReleased& operator=(const InterpreterReleased&) = delete;

 private:
  PyThreadState* state_;
};

}  // namespace qarnpy
