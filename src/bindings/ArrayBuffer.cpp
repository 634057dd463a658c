// Reading the elements of a buffer by its format and strides.
#include "ArrayBuffer.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qarnpy {

namespace {

// The format's letter when its byte order is this machine's, else 0.
char nativeLetter(std::string_view format) {
  // '=' selects native byte order but standard sizes, so a letter alone does not fix the width,
  // and kindOf compares it with itemsize. On a little-endian machine "<d" gives 'd' and ">d" gives
  // 0.
  if (format.size() == 2) {
    const char order = format[0];
    const bool native = order == '@' || order == '=' ||
                        (order == '<' && std::endian::native == std::endian::little) ||
                        ((order == '>' || order == '!') && std::endian::native == std::endian::big);
    return native ? format[1] : 0;
  }
  // Empty formats and those of three or more characters, such as record layouts, end as 0, which
  // kindOf turns into Other.
  return format.size() == 1 ? format[0] : 0;
}

ArrayBuffer::Kind kindOf(const Py_buffer& view) {
  // In the buffer protocol a null format stands for unsigned bytes.
  const char letter = view.format ? nativeLetter(view.format) : 'B';
  const auto size = static_cast<std::size_t>(view.itemsize);
  auto integral = [size](ArrayBuffer::Kind kind) {
    // widened reads eight bytes for any size it does not list, so other widths must become Other
    // here.
    return size == 1 || size == 2 || size == 4 || size == 8 ? kind : ArrayBuffer::Kind::Other;
  };
  switch (letter) {
    case 'O':
      return size == sizeof(PyObject*) ? ArrayBuffer::Kind::Object : ArrayBuffer::Kind::Other;
    case 'd':
      return size == sizeof(double) ? ArrayBuffer::Kind::Float : ArrayBuffer::Kind::Other;
    case 'f':
      return size == sizeof(float) ? ArrayBuffer::Kind::Float : ArrayBuffer::Kind::Other;
    case '?':
      return size == 1 ? ArrayBuffer::Kind::Bool : ArrayBuffer::Kind::Other;
    case 'b': case 'h': case 'i': case 'l': case 'q': case 'n':
      return integral(ArrayBuffer::Kind::Signed);
    case 'B': case 'H': case 'I': case 'L': case 'Q': case 'N':
      return integral(ArrayBuffer::Kind::Unsigned);
    default:
      return ArrayBuffer::Kind::Other;
  }
}

template <typename T>
T load(const char* at) {
  T value;
  // Strides can place an element at an unaligned address, where reading through a T pointer would
  // be undefined.
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The integer of `size` bytes at `element`, signed when Wide is.
template <typename Wide>
Wide widened(const char* element, Py_ssize_t size) {
  constexpr bool kSigned = std::is_signed_v<Wide>;
  switch (size) {
    case 1:
      return load<std::conditional_t<kSigned, std::int8_t, std::uint8_t>>(element);
    case 2:
      return load<std::conditional_t<kSigned, std::int16_t, std::uint16_t>>(element);
    case 4:
      return load<std::conditional_t<kSigned, std::int32_t, std::uint32_t>>(element);
    default:
      return load<Wide>(element);
  }
}

}  // namespace

std::optional<ArrayBuffer> ArrayBuffer::of(py::handle array, int dimensions) {
  if (!PyObject_CheckBuffer(array.ptr())) return std::nullopt;
  ArrayBuffer buffer;
  // This request accepts read-only and non-contiguous memory and makes the exporter fill in
  // format, shape and strides, which kindOf, extent and at read.
  if (PyObject_GetBuffer(array.ptr(), &buffer.view_, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear();
    return std::nullopt;
  }
  // Set before the dimension check, so that the early return there still releases the view in the
  // destructor.
  buffer.held_ = true;
  if (buffer.view_.ndim != dimensions) return std::nullopt;
  buffer.kind_ = kindOf(buffer.view_);
  return buffer;
}

ArrayBuffer::ArrayBuffer(ArrayBuffer&& other) noexcept
    : view_(other.view_), held_(other.held_), kind_(other.kind_) {
  other.held_ = false;
}

ArrayBuffer& ArrayBuffer::operator=(ArrayBuffer&& other) noexcept {
  // The view held before the assignment moves to other, whose destructor releases it.
  std::swap(view_, other.view_);
  std::swap(held_, other.held_);
  std::swap(kind_, other.kind_);
  return *this;
}

ArrayBuffer::~ArrayBuffer() {
  if (held_) PyBuffer_Release(&view_);
}

std::size_t ArrayBuffer::extent(int dimension) const {
  return dimension < view_.ndim ? static_cast<std::size_t>(view_.shape[dimension]) : 1;
}

const char* ArrayBuffer::at(std::size_t row, std::size_t column) const {
  const char* start = static_cast<const char*>(view_.buf);
  // Strides count bytes and may be negative for a reversed array, hence the signed arithmetic.
  // With strides 24 and 8, row 2 and column 1 lie at 2*24 + 1*8 = 56. Neither index is checked
  // against the extents.
  Py_ssize_t offset = static_cast<Py_ssize_t>(row) * view_.strides[0];
  if (view_.ndim > 1) offset += static_cast<Py_ssize_t>(column) * view_.strides[1];
  return start + offset;
}

std::int64_t ArrayBuffer::integer(std::size_t row, std::size_t column) const {
  return widened<std::int64_t>(at(row, column), view_.itemsize);
}

double ArrayBuffer::number(std::size_t row, std::size_t column) const {
  const char* element = at(row, column);
  switch (kind_) {
    case Kind::Float:
      return view_.itemsize == sizeof(float) ? load<float>(element) : load<double>(element);
    case Kind::Signed:
      // A double holds integers exactly up to 2^53; beyond that 9007199254740993 reads as
      // 9007199254740992. integer() keeps all 64 bits.
      return static_cast<double>(widened<std::int64_t>(element, view_.itemsize));
    case Kind::Unsigned:
      return static_cast<double>(widened<std::uint64_t>(element, view_.itemsize));
    case Kind::Bool:
      // Read as a byte, because loading a value other than 0 or 1 into a C++ bool is undefined.
      return load<std::uint8_t>(element) != 0 ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

py::object ArrayBuffer::object(std::size_t row, std::size_t column) const {
  PyObject* stored = load<PyObject*>(at(row, column));
  // An object array may hold null for an element never set, and it reads as None.
  return stored != nullptr ? py::reinterpret_borrow<py::object>(stored) : py::none();
}

}  // namespace qarnpy
