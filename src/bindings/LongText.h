// A long text from the library as a Python str, made a megabyte at a time:
// the interpreter lock is held throughout, and Python's signal handlers run
// between two steps, so a Ctrl-C raises KeyboardInterrupt within moments
// however long the text (the text of a frame of millions of rows).
//
//   std::string text;
//   callReleased([&] { text = frame.toString(); });
//   return interruptibleStr(text);
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace qarnpy {

namespace py = pybind11;

// `text`, UTF-8, as a str; UnicodeDecodeError as for any text that is not.
py::str interruptibleStr(std::string_view text);

}  // namespace qarnpy
