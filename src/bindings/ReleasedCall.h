// Long calls into libqarn (reading, evaluating, writing, solving) run without
// the interpreter lock, so that other Python threads go on meanwhile; their
// own calls into the library wait for the turn this one holds.
//
//   cls.def("solve", [](qarn::QARN& model) { callReleased([&] { model.solve(); }); });
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/InterruptWatch.h>

#include "LibraryTurn.h"

namespace qarnpy {

namespace py = pybind11;

// Runs Python's handlers of the signals that came: one that raises
// (KeyboardInterrupt at a Ctrl-C) ends the call with its exception.
inline void checkSignals() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Runs `work`, which must touch no Python object, in the library turn and
// without the interpreter lock. A Ctrl-C that stopped the work has reached
// Python's own SIGINT handler by the time the work fails (the library passes
// it on at the signal); the handler then decides what leaves the call,
// KeyboardInterrupt by default, on the main thread. A Ctrl-C before the work
// begins stops it at its start; one while the call waits for its turn ends
// it there, and the work does not run.
template <typename Work>
void callReleased(Work&& work) {
  const qarn::InterruptWatch watch;
  checkSignals();
  try {
    LibraryTurn turn;
    const InterpreterReleased released;
    work();
  } catch (...) {
    checkSignals();
    throw;
  }
}

}  // namespace qarnpy
