// core::Symbol: a named model object with keyed entries.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"

namespace core {

class Symbol {
 public:
  std::string toString(int32_t mode) const;
};

}  // namespace core
