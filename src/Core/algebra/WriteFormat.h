// core::WriteFormat: the writer code the model instance hands to the flat
// model store's write switch.
#pragma once

#include <cstdint>

namespace core {

enum WriteFormat : int32_t {
  kWriteLp = 0,
  kWriteLpVariant1 = 1,  // LP variants 1, 3 and 4 differ in their name width
  kWriteMps = 2,
  kWriteLpVariant3 = 3,
  kWriteLpVariant4 = 4,
  kWriteNl = 5,
  kWriteNlBinary = 6,
  kWriteFlat = 7,
};

}  // namespace core
