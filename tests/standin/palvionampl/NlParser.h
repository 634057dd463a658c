// A strict reader of text NL files: every count in the header and in the
// segments must match what follows, every operator must get its operands
// and every index must be in range. A fuzz target can call parseNl alone.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "NlModel.h"

namespace palvion {

// A malformed file: the 1-based line at fault and what is wrong there.
class NlError : public std::runtime_error {
 public:
  NlError(int64_t line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  int64_t line() const { return line_; }

 private:
  int64_t line_;
};

// Reads a whole text NL file; NlError for anything malformed or unsupported.
NlModel parseNl(std::string_view text);

}  // namespace palvion
