// Index-vector text and output-file modes.
#include "interp/IndexText.h"

#include <fmt/format.h>

#include <stdexcept>

namespace core {

std::string indexTupleToString(const std::vector<uint64_t>& indices) {
  std::string text = "(";
  for (size_t i = 0; i < indices.size(); ++i) {
    // The comma goes before every element but the first, so no trailing comma has to be removed
    // and an empty vector still closes as a bare pair of brackets.
    if (i > 0) text += ',';
    text += fmt::format("{}", indices[i]);
  }
  text += ')';
  return text;
}

std::ios_base::openmode parseOpenMode(const std::string& mode) {
  if (mode == "a") return std::ios_base::app;
  if (mode == "r") return std::ios_base::in;
  if (mode == "w") return std::ios_base::out;
  // The match is on the whole word and its case, so "A", "rw" and an empty text all end up here.
  throw std::runtime_error("undefined mode " + mode);
}

}  // namespace core
