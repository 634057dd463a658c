// libqarn runs on one thread at a time: every call from Python into it holds
// the library turn. A thread waits for its turn without the interpreter lock,
// so the other Python threads go on meanwhile.
//
//   cls.def("getVariable", &qarn::QARN::getVariable, py::call_guard<LibraryTurn>());
//   LibraryTurn turn(LibraryTurn::kUnlessExiting);
//   if (turn.held()) delete model;
#pragma once

namespace qarnpy {

class LibraryTurn {
 public:
  enum Waiting { kAlways, kUnlessExiting };

  // Takes the turn, unless this thread holds it already: Python code that a
  // call runs (conversions, finalizers, signal handlers) may call the library
  // again. Needs the interpreter lock, which it gives away while it waits.
  // kUnlessExiting waits for no other thread once the interpreter shuts
  // down: a daemon thread may never end its call.
  explicit LibraryTurn(Waiting waiting = kAlways);
  ~LibraryTurn();
  LibraryTurn(const LibraryTurn&) = delete;
  LibraryTurn& operator=(const LibraryTurn&) = delete;

  // False only when kUnlessExiting found the turn taken at shutdown.
  bool held() const;

 private:
  bool taken_ = false;
};

}  // namespace qarnpy
