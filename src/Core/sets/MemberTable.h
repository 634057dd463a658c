// core::MemberTable: the members of a set being built, by hash, so that a new
// member can be told apart from every member before it. An open-addressing
// table of member numbers, at most half full; the set keeps the members and
// answers their hashes and equality.
//
//   MemberTable seen;
//   int64_t equal = seen.findOrAdd(count, hashOfNew, expected, hashOf, equalsNew);
//   if (equal < 0) ...  // new: it is entered as member `count`
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "values/HashIndex.h"

namespace core {

class MemberTable {
 public:
  bool empty() const { return slots_.empty(); }
  // Gives back the table's room.
  void release() { std::vector<uint32_t>().swap(slots_); }

  // The member entered before that `equalsNew(m)` finds equal to the new
  // member of hash `hash`, or -1 once the new one is entered as `member`.
  // Members 0 .. member - 1 are entered first when the table has no room for
  // one more, `hashOf(m)` giving their hashes and `expected` members in all
  // sizing it.
  template <typename HashOf, typename EqualsNew>
  int64_t findOrAdd(int64_t member, uint64_t hash, size_t expected, HashOf&& hashOf,
                    EqualsNew&& equalsNew) {
    if (slots_.size() < 2 * static_cast<size_t>(member + 1))
      rebuild(member, std::max(expected, static_cast<size_t>(member + 1)), hashOf);
    for (size_t slot = slotOf(hash);; slot = (slot + 1) & mask()) {
      const uint32_t held = slots_[slot];
      if (held == kFree) {
        slots_[slot] = static_cast<uint32_t>(member);
        return -1;
      }
      if (equalsNew(static_cast<int64_t>(held))) return held;
    }
  }

 private:
  static constexpr uint32_t kFree = ~uint32_t{0};

  size_t mask() const { return slots_.size() - 1; }
  // Fibonacci hashing: the top bits of the product spread keys that differ
  // only in their low bits.
  size_t slotOf(uint64_t hash) const {
    return static_cast<size_t>((hash * 0x9e3779b97f4a7c15ULL) >> shift_);
  }

  // Room for twice `expected` members, members 0 .. entered - 1 entered.
  template <typename HashOf>
  void rebuild(int64_t entered, size_t expected, HashOf& hashOf) {
    if (expected >= kFree) detail::raiseTooManyItems();
    const size_t size = std::max<size_t>(16, std::bit_ceil(2 * expected));
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, kFree);
    for (int64_t m = 0; m < entered; ++m) {
      size_t slot = slotOf(hashOf(m));
      while (slots_[slot] != kFree) slot = (slot + 1) & mask();
      slots_[slot] = static_cast<uint32_t>(m);
    }
  }

  std::vector<uint32_t> slots_;
  int shift_ = 64;
};

}  // namespace core
