// core::SetList: a one-dimensional set of written-out elements, kept in order
// of first addition, with a table of its members by hash for lookups in
// larger sets, built as lookups need it and kept up to date from then on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sets/MemberTable.h"
#include "sets/Set.h"

namespace core {

// Duplicate policies of the set constructors: keep every member, drop
// repeated members silently, or drop them and report warning 164.
inline constexpr int32_t kKeepDuplicates = 0;
inline constexpr int32_t kDropDuplicates = 1;
inline constexpr int32_t kReportDuplicates = 2;

// The line of warning 164 (without its line end) for a repeated member
// dropped from a set: an element of a list set, a tuple of a multi-column set.
std::string duplicateMemberWarning(const Elem& member);
std::string duplicateMemberWarning(const Tuple& member);

// The element a key contributes to a one-column set, its first component;
// ValueError "set member without components" for an empty key.
const ElemPtr& firstKeyComponent(std::span<const ElemPtr> key);

// Whether a component of the key is a NaN. No lookup could find such a key
// (a NaN is no number's equal, not even its own), so sets refuse it:
// ValueError "key of <place> is NaN", `place` naming where the key was given.
bool holdsNan(std::span<const ElemPtr> key);
[[noreturn, gnu::cold]] void refuseNanKey(std::string_view place);
// "member <n> of the set": the place of the member at `position` (from 0) of
// a set built from a list, as a set literal or a set expression gives it.
std::string listMemberPlace(size_t position);

class SetList final : public Set {
 public:
  // Sets of this many members or more are looked up by hash (unless flags
  // bit 0 is set); smaller ones are scanned.
  static constexpr int64_t kIndexedCapacity = 13;

  // An empty set with room for `capacity` members.
  SetList(int64_t capacity, int32_t flags);
  // The elements of an element list, the first components of a tuple list or
  // of an entry list's keys, added in order with `policy`; a NaN is refused
  // as "member <n> of the set". `warnings` only decides whether warnings are
  // printed (none when it is null).
  SetList(WarningSink* warnings, const List& list, int32_t policy);
  ~SetList() override;

  // Adds a copy of `elem` unless `policy` finds an equal member; answers the
  // position of the new or equal member.
  int64_t add(WarningSink* warnings, const Elem& elem, int32_t policy);
  // add, holding `elem` itself where it cannot change (numbers and texts).
  int64_t addShared(WarningSink* warnings, const ElemPtr& elem, int32_t policy);
  // addShared for `member`, the one at `position` (from 0) of a list the set
  // is built from: a NaN is refused as "member <n> of the set".
  int64_t addListMember(WarningSink* warnings, const ElemPtr& member, size_t position,
                        int32_t policy);
  // The position of the member equal to `elem` (compareElems), or -1.
  int64_t find(const Elem& elem) const;
  // Gives back the room reserved for members that were not added.
  void shrinkToFit();
  // Gives back the room of the table of members by hash, made again when a
  // lookup needs it.
  void releaseIndex();

  int64_t indexOf(const Tuple& tuple, int32_t offset) const override;
  using Set::indexOf;
  void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const override;
  const Elem* storedComponent(int64_t position, int32_t) const override {
    return item(position).get();
  }
  bool isWellFormed() const override;
  uint32_t componentKinds(int32_t) const override { return kinds_; }
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  int64_t capacity() const { return capacity_; }
  // The member element at `position` (0 <= position < count).
  const ElemPtr& item(int64_t position) const { return items_[static_cast<size_t>(position)]; }
  // Whether lookups go by hash: the set is large enough and may be indexed.
  bool hasIndex() const { return indexable_ && count_ >= kIndexedCapacity; }

  class SetListIterator;

 private:
  SetIteratorPtr make(const TuplePtr& pattern, int32_t offset, bool atEnd) const;
  // add with the element to hold given (null: a copy of `elem`).
  int64_t add(WarningSink* warnings, const Elem& elem, const ElemPtr* shared, int32_t policy);

  // The members not yet in the index enter it, in order.
  void syncIndex() const;
  // Room for more members than the vector of members holds.
  void growItems();

  int64_t capacity_;
  std::vector<ElemPtr> items_;
  uint32_t kinds_ = 0;  // the kinds of the members, one kindBit each
  bool indexable_;
  mutable MemberTable index_;
  mutable int64_t indexed_ = 0;  // members [0, indexed_) are in the index
};

}  // namespace core
