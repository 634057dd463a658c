// The str is allocated once, at its final size and kind, and filled step by
// step: the first pass over the text finds the kind (ASCII, or the widest
// character its lead bytes announce) and counts the characters, the second
// copies or decodes the steps into place.
#include "LongText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ReleasedCall.h"

namespace qarnpy {

namespace {

constexpr size_t kStepBytes = size_t{1} << 20;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The end of the step that begins at `from`: a megabyte on, moved back to
// the first byte of a character.
size_t stepEnd(std::string_view text, size_t from) {
  size_t end = std::min(text.size(), from + kStepBytes);
  for (int back = 0; back < 3 && end < text.size() && end > from &&
                     isContinuation(static_cast<unsigned char>(text[end]));
       ++back)
    --end;
  return end;
}

struct TextShape {
  Py_ssize_t characters = 0;
  unsigned char widest = 0;  // the greatest byte
};

TextShape shapeOf(std::string_view text) {
  TextShape shape;
  for (size_t from = 0; from < text.size(); from += kStepBytes) {
    checkSignals();
    const size_t end = std::min(text.size(), from + kStepBytes);
    for (size_t at = from; at < end; ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      shape.characters += !isContinuation(byte);
      shape.widest = std::max(shape.widest, byte);
    }
  }
  return shape;
}

// The widest character of valid UTF-8 text whose greatest byte is `widest`:
// lead bytes up to 0xC3 begin characters through U+00FF, those up to 0xEF
// characters through U+FFFF.
Py_UCS4 widestCharacter(unsigned char widest) {
  if (widest < 0x80) return 0x7F;
  if (widest <= 0xC3) return 0xFF;
  if (widest <= 0xEF) return 0xFFFF;
  return 0x10FFFF;
}

// Each step decoded on its own and copied into place; false (no error set)
// when a step is not UTF-8 or the steps do not fill the str.
bool decodeInto(PyObject* str, std::string_view text) {
  Py_ssize_t filled = 0;
  for (size_t from = 0; from < text.size();) {
    checkSignals();
    const size_t end = stepEnd(text, from);
    const py::object step = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(text.data() + from, static_cast<Py_ssize_t>(end - from), nullptr));
    if (!step) {
      PyErr_Clear();
      return false;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(step.ptr());
    if (filled + length > PyUnicode_GET_LENGTH(str) ||
        PyUnicode_CopyCharacters(str, filled, step.ptr(), 0, length) < 0) {
      PyErr_Clear();
      return false;
    }
    filled += length;
    from = end;
  }
  return filled == PyUnicode_GET_LENGTH(str);
}

}  // namespace

py::str interruptibleStr(std::string_view text) {
  const auto whole = [&] { return py::str(text.data(), text.size()); };
  if (text.size() <= kStepBytes) return whole();
  const TextShape shape = shapeOf(text);
  const Py_UCS4 widest = widestCharacter(shape.widest);
  auto str = py::reinterpret_steal<py::str>(PyUnicode_New(shape.characters, widest));
  if (!str) throw py::error_already_set();
  if (widest == 0x7F) {
    auto* data = static_cast<char*>(PyUnicode_DATA(str.ptr()));
    for (size_t from = 0; from < text.size(); from += kStepBytes) {
      checkSignals();
      std::memcpy(data + from, text.data() + from, std::min(kStepBytes, text.size() - from));
    }
    return str;
  }
  // Text that is no UTF-8 fails as a whole, with the error of a str made at once.
  return decodeInto(str.ptr(), text) ? str : whole();
}

}  // namespace qarnpy
