// Signed access to dimension lists: -1 names the last entry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace core {

inline int64_t atSigned(const std::vector<int64_t>& values, int32_t index) {
  int64_t position = index < 0 ? int64_t{index} + static_cast<int64_t>(values.size()) : index;
  if (position < 0 || position >= static_cast<int64_t>(values.size()))
    throw std::out_of_range("atSigned: index out of range");
  return values[static_cast<size_t>(position)];
}

}  // namespace core
