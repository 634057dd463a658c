// core::SeenVars: the variable records one walk has met, for walks that run
// again and again (one per row). Emptied in constant time, it keeps its room,
// so a walk no larger than an earlier one allocates nothing.
//
//   SeenVars seen;
//   seen.clear();                            // a new walk
//   if (seen.insert(var)) visit(*var);       // each record once
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Forward.h"

namespace core {

class SeenVars {
 public:
  // Starts a new walk: no record has been met.
  void clear() {
    count_ = 0;
    if (++walk_ == 0) restart();
  }

  // Records the set holds room for without growing.
  size_t room() const { return slots_.size() / 2; }
  // Room for `count` records of a walk without growing.
  void reserve(size_t count) {
    if (2 * count > slots_.size()) grow(2 * count);
  }

  // Adds `var` to the walk's records; false when it was met already.
  bool insert(const Var* var) {
    if (2 * (count_ + 1) > slots_.size()) [[unlikely]]
      grow(4 * (count_ + 1));
    const size_t mask = slots_.size() - 1;
    for (size_t at = slotOf(var);; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.walk != walk_) {
        slot = Slot{var, walk_};
        ++count_;
        return true;
      }
      if (slot.var == var) return false;
    }
  }

 private:
  // A slot holds a record of the current walk only when its walk number is
  // the current one: older walks' records count as free room.
  struct Slot {
    const Var* var = nullptr;
    uint32_t walk = 0;
  };

  // Fibonacci hashing: the high bits of the address times 2^64 / phi.
  size_t slotOf(const Var* var) const {
    const uint64_t mixed = reinterpret_cast<uintptr_t>(var) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> shift_);
  }
  // Room for at least `slots` slots, the current walk's records moved over.
  void grow(size_t slots);
  // The walk numbers ran round: every slot is made free again.
  void restart();

  std::vector<Slot> slots_;  // a power of two in size, at most half taken
  size_t count_ = 0;
  uint32_t walk_ = 1;
  int shift_ = 64;
};

}  // namespace core
