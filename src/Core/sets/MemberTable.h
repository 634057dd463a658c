// core::MemberTable: the members of a set by hash, so that a member is found
// by its value. An open-addressing table of member numbers, at most half
// full, four bytes a slot: the low bits of a slot hold the member's number,
// the bits above it part of the member's hash, which tells most other
// members apart without reading them. The set keeps the members, tells
// whether a member is the one looked for, and gives the hash of a member
// entered before when the table grows.
//
//   MemberTable table;
//   table.reserve(rows, hashOf);                  // room known before the first member
//   table.enter(hashOf(member), member, hashOf);  // each member once, numbered by the set
//   int64_t m = table.find(hash, [&](uint32_t m) { return sameAs(m, value); });  // or -1
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "values/HashIndex.h"
#include "values/InterruptScope.h"

namespace core {

class MemberTable {
 public:
  bool empty() const { return entered_ == 0; }
  size_t size() const { return entered_; }
  // Room for `members` members, numbered below `members`, without growing;
  // `hashOf(member)` gives the hash of a member entered before.
  template <typename HashOf>
  void reserve(size_t members, HashOf&& hashOf) {
    if (members > slots_.size() / 2) rehash(members, hashOf);
  }
  // Gives back the table's room; it is empty again.
  void release() {
    std::vector<uint32_t>().swap(slots_);
    entered_ = 0;
  }

  // The member of hash `hash` that `matches(member)` accepts, or -1.
  template <typename Matches>
  int64_t find(uint32_t hash, Matches&& matches) const {
    if (slots_.empty()) return -1;
    const uint64_t mixed = mix(hash);
    const uint32_t tag = tagOf(mixed);
    for (size_t slot = slotOf(mixed);; slot = (slot + 1) & memberMask_) {
      const uint32_t held = slots_[slot];
      if (held == kFree) return -1;
      if ((held & ~memberMask_) == tag && matches(held & memberMask_)) return held & memberMask_;
    }
  }

  // Enters `member` of hash `hash`; an equal member entered before is not
  // looked for.
  template <typename HashOf>
  void enter(uint32_t hash, size_t member, HashOf&& hashOf) {
    makeRoomFor(member, hashOf);
    const uint64_t mixed = mix(hash);
    slots_[freeSlotFrom(slotOf(mixed))] = tagOf(mixed) | static_cast<uint32_t>(member);
    ++entered_;
  }

  // find; when no member matches, `member` is entered and the answer is -1.
  template <typename Matches, typename HashOf>
  int64_t findOrEnter(uint32_t hash, size_t member, Matches&& matches, HashOf&& hashOf) {
    makeRoomFor(member, hashOf);
    const uint64_t mixed = mix(hash);
    const uint32_t tag = tagOf(mixed);
    for (size_t slot = slotOf(mixed);; slot = (slot + 1) & memberMask_) {
      const uint32_t held = slots_[slot];
      if (held == kFree) {
        slots_[slot] = tag | static_cast<uint32_t>(member);
        ++entered_;
        return -1;
      }
      if ((held & ~memberMask_) == tag && matches(held & memberMask_)) return held & memberMask_;
    }
  }

 private:
  static constexpr uint32_t kFree = ~uint32_t{0};
  // Slots are numbered in 32 bits, as are the members of the half they hold.
  static constexpr size_t kMostSlots = size_t{1} << 32;

  // Fibonacci hashing: the top bits of the product pick the slot, so hashes
  // that differ only in their low bits spread; the low half gives the tag.
  static uint64_t mix(uint32_t hash) { return hash * 0x9e3779b97f4a7c15ULL; }
  size_t slotOf(uint64_t mixed) const { return static_cast<size_t>(mixed >> shift_); }
  uint32_t tagOf(uint64_t mixed) const { return static_cast<uint32_t>(mixed) & ~memberMask_; }

  size_t freeSlotFrom(size_t slot) const {
    while (slots_[slot] != kFree) slot = (slot + 1) & memberMask_;
    return slot;
  }

  // Member numbers take the slot numbers' bits, all ones excepted (a free
  // slot); the table grows for a larger number as for one member more.
  template <typename HashOf>
  void makeRoomFor(size_t member, HashOf& hashOf) {
    if (2 * (entered_ + 1) > slots_.size() || member >= memberMask_)
      rehash(std::max({2 * entered_, member + 1, size_t{8}}), hashOf);
  }

  // Room for `members` members, at most half the slots; the members entered
  // move over by their hashes into a new table, which takes the old one's
  // place once complete: a Ctrl-C on the way (InterruptedError) leaves the
  // table as it was.
  template <typename HashOf>
  void rehash(size_t members, HashOf& hashOf) {
    constexpr size_t kSlotsBetweenLooks = 4096;
    const size_t size = std::bit_ceil(2 * members);
    if (size > kMostSlots) detail::raiseTooManyItems();
    MemberTable larger;
    larger.slots_.assign(size, kFree);
    larger.memberMask_ = static_cast<uint32_t>(size - 1);
    larger.shift_ = 64 - std::countr_zero(size);
    larger.entered_ = entered_;
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
      if (slot % kSlotsBetweenLooks == 0) checkStatementInterrupt();
      const uint32_t held = slots_[slot];
      if (held == kFree) continue;
      const uint32_t member = held & memberMask_;
      const uint64_t mixed = larger.mix(hashOf(member));
      larger.slots_[larger.freeSlotFrom(larger.slotOf(mixed))] = larger.tagOf(mixed) | member;
    }
    *this = std::move(larger);
  }

  std::vector<uint32_t> slots_;
  size_t entered_ = 0;
  uint32_t memberMask_ = 0;  // slot count - 1: the bits of a member number
  int shift_ = 64;
};

}  // namespace core
