// C++ errors as Python exceptions. The types are those of pybind11's own
// translation; only the text differs: pybind11 decodes it strictly and loses
// the whole error to a decoding failure when user text in it is no UTF-8 (a
// Latin-1 model file, a file name given as bytes), while here each byte that
// is no part of a UTF-8 character shows as U+FFFD.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Bindings.h"

namespace qarnpy {

py::str readableStr(std::string_view text) {
  const auto decoded = py::reinterpret_steal<py::str>(
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

namespace {

// `text` as readableStr gives it, encoded back; pybind11's error calls take
// it from there.
std::string readableText(const char* text) { return readableStr(text).cast<std::string>(); }

// The Python type that pybind11 gives the standard exception `error`.
PyObject* pythonTypeOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return PyExc_MemoryError;
  } catch (const std::out_of_range&) {
    return PyExc_IndexError;
  } catch (const std::domain_error&) {
    return PyExc_ValueError;
  } catch (const std::invalid_argument&) {
    return PyExc_ValueError;
  } catch (const std::length_error&) {
    return PyExc_ValueError;
  } catch (const std::range_error&) {
    return PyExc_ValueError;
  } catch (const std::overflow_error&) {
    return PyExc_OverflowError;
  } catch (...) {
    return PyExc_RuntimeError;
  }
}

void translate(std::exception_ptr error);

// The error that `error` was raised for, set as the pending Python error,
// when it has one: it becomes the cause of the error raised after it.
void translateCause(const std::exception& error, const std::exception_ptr& self) {
  const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
  if (!nested || !nested->nested_ptr() || nested->nested_ptr() == self) return;
  try {
    translate(nested->nested_ptr());
  } catch (...) {
    // A cause that is no standard exception is left out.
  }
}

void translate(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const py::error_already_set&) {
    throw;  // pybind11's own, with their own translation
  } catch (const py::builtin_exception&) {
    throw;
  } catch (const std::exception& e) {
    const std::string text = readableText(e.what());
    translateCause(e, error);
    if (PyErr_Occurred())
      py::raise_from(pythonTypeOf(error), text.c_str());
    else
      PyErr_SetString(pythonTypeOf(error), text.c_str());
  }
}

}  // namespace

void registerErrorTranslation() { py::register_local_exception_translator(translate); }

}  // namespace qarnpy
