// The key of find(*args), built from plain Python values.
#include "EntityBinding.h"

#include <cstdint>
#include <stdexcept>

namespace qarnpy {

qarn::Tuple keyFromArgs(const py::args& args) {
  if (args.empty()) throw std::runtime_error("invalid number of indices");
  const py::object first = args[0];
  // The module's own Tuple, not a class made from it.
  if (first.get_type().is(py::type::of<qarn::Tuple>())) return first.cast<qarn::Tuple>();

  qarn::Tuple key(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const py::object arg = args[i];
    const int position = static_cast<int>(i);
    if (PyUnicode_Check(arg.ptr()))
      key.set(position, arg.cast<std::string>());
    else if (PyLong_Check(arg.ptr()))
      key.set(position, static_cast<double>(arg.cast<std::int64_t>()));
    else if (PyFloat_Check(arg.ptr()))
      key.set(position, arg.cast<double>());
    else
      throw std::runtime_error("not support type in Tuple");
  }
  return key;
}

}  // namespace qarnpy
