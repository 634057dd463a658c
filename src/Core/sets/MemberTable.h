// core::MemberTable: the members of a set by hash, so that a member is found
// by its value. An open-addressing table of member numbers, each beside its
// hash, at most half full; the set keeps the members and tells whether a
// member is the one looked for. It grows as members are entered.
//
//   MemberTable table;
//   table.enter(hashOf(member), member);  // each member once, numbered by the set
//   int64_t m = table.find(hash, [&](uint32_t m) { return sameAs(m, value); });  // or -1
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
  bool empty() const { return entered_ == 0; }
  size_t size() const { return entered_; }
  // Room for `members` members in all without growing.
  void reserve(size_t members) {
    if (2 * members > slots_.size()) rehash(members);
  }
  // Gives back the table's room; it is empty again.
  void release() {
    std::vector<Slot>().swap(slots_);
    entered_ = 0;
  }

  // The member of hash `hash` that `matches(member)` accepts, or -1.
  template <typename Matches>
  int64_t find(uint32_t hash, Matches&& matches) const {
    if (slots_.empty()) return -1;
    for (size_t slot = slotOf(hash);; slot = (slot + 1) & mask()) {
      const Slot& held = slots_[slot];
      if (held.member == kFree) return -1;
      if (held.hash == hash && matches(held.member)) return held.member;
    }
  }

  // Enters `member` of hash `hash`; an equal member entered before is not
  // looked for.
  void enter(uint32_t hash, size_t member) {
    makeRoomForOne();
    size_t slot = slotOf(hash);
    while (slots_[slot].member != kFree) slot = (slot + 1) & mask();
    slots_[slot] = Slot{hash, checkedMember(member)};
    ++entered_;
  }

  // find; when no member matches, `member` is entered and the answer is -1.
  template <typename Matches>
  int64_t findOrEnter(uint32_t hash, size_t member, Matches&& matches) {
    makeRoomForOne();
    for (size_t slot = slotOf(hash);; slot = (slot + 1) & mask()) {
      Slot& held = slots_[slot];
      if (held.member == kFree) {
        held = Slot{hash, checkedMember(member)};
        ++entered_;
        return -1;
      }
      if (held.hash == hash && matches(held.member)) return held.member;
    }
  }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t member;
  };
  static constexpr uint32_t kFree = ~uint32_t{0};

  // Member numbers are held in 32 bits, one value kept for free slots.
  static uint32_t checkedMember(size_t member) {
    if (member >= kFree) detail::raiseTooManyItems();
    return static_cast<uint32_t>(member);
  }

  size_t mask() const { return slots_.size() - 1; }
  // Fibonacci hashing: the top bits of the product spread hashes that differ
  // only in their low bits.
  size_t slotOf(uint32_t hash) const {
    return static_cast<size_t>((hash * 0x9e3779b97f4a7c15ULL) >> shift_);
  }

  void makeRoomForOne() {
    if (2 * (entered_ + 1) > slots_.size()) rehash(std::max<size_t>(2 * entered_, 8));
  }

  // Room for `members` members, at most half the slots; the members entered
  // move over by the hashes beside them.
  void rehash(size_t members) {
    const size_t size = std::bit_ceil(2 * members);
    std::vector<Slot> old(size, Slot{0, kFree});
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(size);
    for (const Slot& held : old) {
      if (held.member == kFree) continue;
      size_t slot = slotOf(held.hash);
      while (slots_[slot].member != kFree) slot = (slot + 1) & mask();
      slots_[slot] = held;
    }
  }

  std::vector<Slot> slots_;
  size_t entered_ = 0;
  int shift_ = 64;
};

}  // namespace core
