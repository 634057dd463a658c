// Growing and restarting the set of variable records a walk has met.
#include "algebra/SeenVars.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace core {

void SeenVars::grow(size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::bit_ceil(std::max<size_t>(slots, 16)), Slot{});
  shift_ = 64 - std::countr_zero(slots_.size());
  const uint32_t walk = walk_;
  walk_ = 1;
  count_ = 0;
  for (const Slot& slot : old)
    if (slot.walk == walk) insert(slot.var);
}

void SeenVars::restart() {
  slots_.assign(slots_.size(), Slot{});
  walk_ = 1;
}

}  // namespace core
