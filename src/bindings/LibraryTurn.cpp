// The library turn: one mutex, and whether this thread holds it.
#include "LibraryTurn.h"

#include <pybind11/pybind11.h>

#include <mutex>

namespace qarnpy {

namespace {

namespace py = pybind11;

std::mutex& turnMutex() {
  static std::mutex turn;
  return turn;
}

thread_local bool tHoldsTurn = false;

bool interpreterExits() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

}  // namespace

// A thread that holds the turn may wait for the interpreter lock, and one
// that holds the interpreter lock never waits for the turn: no two threads
// can wait for each other.
LibraryTurn::LibraryTurn(Waiting waiting) {
  if (tHoldsTurn) return;
  std::mutex& turn = turnMutex();
  if (!turn.try_lock()) {
    if (waiting == kUnlessExiting && interpreterExits()) return;
    py::gil_scoped_release released;
    turn.lock();
  }
  taken_ = tHoldsTurn = true;
}

LibraryTurn::~LibraryTurn() {
  if (!taken_) return;
  tHoldsTurn = false;
  turnMutex().unlock();
}

bool LibraryTurn::held() const { return tHoldsTurn; }

}  // namespace qarnpy
