// Long calls into libqarn (reading, evaluating, writing, solving) run without
// the interpreter lock, so that other Python threads go on meanwhile.
//
//   cls.def("solve", [](qarn::QARN& model) { callReleased([&] { model.solve(); }); });
#pragma once

#include <pybind11/pybind11.h>

#include <mutex>

namespace qarnpy {

namespace py = pybind11;

// libqarn runs on one thread at a time: two long calls from two Python
// threads take turns here instead of the interpreter lock.
inline std::mutex& libraryTurn() {
  static std::mutex turn;
  return turn;
}

// Runs `work`, which must touch no Python object, without the interpreter
// lock. A Ctrl-C that stopped the work has reached Python's own SIGINT
// handler by the time the work fails (the library passes it on); the handler
// then decides what leaves the call, KeyboardInterrupt by default.
template <typename Work>
void callReleased(Work&& work) {
  try {
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> turn(libraryTurn());
    work();
  } catch (...) {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    throw;
  }
}

}  // namespace qarnpy
