// List sets: adding with duplicate policies, lookups by hash or scan, and
// pattern-restricted iteration.
#include "sets/SetList.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "values/OrderedOutput.h"
#include "values/WarningSink.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

// Keeps the members of a one-column set in the order they were added, so a member's position is
// its place in items_. The adding methods here end in the private add, which looks an element up
// first unless duplicates are to be kept. Lookups scan when there is no index; otherwise syncIndex
// first enters the members added since the last lookup, with indexed_ marking how far it got, and
// the hash is probed after that. Iteration with a fixed pattern component uses the same lookup to
// narrow its range to one position or none.
class SetList::SetListIterator final : public SetIterator {
 public:
  SetListIterator(const SetList* set, TuplePtr pattern, int64_t begin, int64_t end, bool atEnd)
      : SetIterator(set, std::move(pattern), begin, end, atEnd), list_(set) {}

  void next() override { ++position_; }
  TuplePtr current() override {
    auto member = std::make_shared<Tuple>();
    member->push_back(makeElem(*list_->item(position_)));
    return member;
  }
  TuplePtr currentOrNull() override { return current(); }
  // Needs no refill flag, as the single component is written on every call.
  bool fillCurrent(Tuple& out, size_t offset, bool) override {
    out.setFrom(offset, list_->item(position_));
    return true;
  }
  void reset() override { position_ = begin_; }

 private:
  // The same set as set_, kept under its own type so that item can be called without a cast.
  const SetList* list_;
};

// Bit 0 of `flags` turns indexable_ off. A negative capacity counts as 0.
SetList::SetList(int64_t capacity, int32_t flags)
    : Set(1, 0, SetKind::List), capacity_(capacity > 0 ? capacity : 0), indexable_((flags & 1) == 0) {
  items_.reserve(static_cast<size_t>(capacity_));
  chunk_pool::preferHugePages(items_.data(), items_.capacity() * sizeof(ElemPtr));
}

namespace {

// The element a list item contributes to a one-column set: the element
// itself, or the first component of a tuple or of an entry's key.
const ElemPtr& firstComponent(const ListItem& item) {
  const Tuple* tuple = nullptr;
  if (const auto* elem = std::get_if<ElemPtr>(&item)) return *elem;
  if (const auto* held = std::get_if<TuplePtr>(&item))
    tuple = held->get();
  else if (const auto* entry = std::get_if<EntryPtr>(&item))
    tuple = &(*entry)->key();
  else
    raise(ErrorKind::TypeError, "set members must be elements, tuples or entries");
  // A wider tuple gives only its first component, and one without components raises ValueError.
  // The reference points into the list item, so the list must outlive its use.
  return firstKeyComponent(tuple->elems());
}

}  // namespace

std::string duplicateMemberWarning(const Elem& member) {
  return fmt::format("Warning: duplicate element {}when add it into set. discard.",
                     keyText(member, true));
}

std::string duplicateMemberWarning(const Tuple& member) {
  return fmt::format("Warning: duplicate element {} for set rejected.", keyText(member));
}

const ElemPtr& firstKeyComponent(std::span<const ElemPtr> key) {
  if (key.empty()) raise(ErrorKind::ValueError, "set member without components");
  return key[0];
}

bool holdsNan(std::span<const ElemPtr> key) {
  for (const ElemPtr& component : key)
    if (component->isNumber() && std::isnan(component->asNumber())) return true;
  return false;
}

void refuseNanKey(std::string_view place) {
  raise(ErrorKind::ValueError, "key of {} is NaN", place);
}

std::string listMemberPlace(size_t position) {
  return fmt::format("member {} of the set", position + 1);
}

SetList::SetList(WarningSink* warnings, const List& list, int32_t policy)
    : SetList(static_cast<int64_t>(list.size()), 0) {
  // The list position goes along for the NaN message, which counts from 1: position 2 is reported
  // as "member 3 of the set".
  for (size_t position = 0; position < list.size(); ++position)
    addListMember(warnings, firstComponent(list[position]), position, policy);
}

SetList::~SetList() = default;

int64_t SetList::find(const Elem& elem) const {
  if (!hasIndex()) {
    for (int64_t p = 0; p < count_; ++p)
      if (compareElems(*items_[static_cast<size_t>(p)], elem) == 0) return p;
    return -1;
  }
  // Without this step the probe would miss members added since the last lookup.
  syncIndex();
  // Different elements can share a hash, so a candidate counts only once compareElems confirms it.
  return index_.find(hashElem(elem), [&](uint32_t member) {
    return compareElems(*items_[member], elem) == 0;
  });
}

int64_t SetList::add(WarningSink* warnings, const Elem& elem, int32_t policy) {
  return add(warnings, elem, nullptr, policy);
}

// Numbers and texts never change, so the set may hold the element itself.
int64_t SetList::addShared(WarningSink* warnings, const ElemPtr& elem, int32_t policy) {
  // Elements of other kinds are passed without their pointer, which makes add store a copy of its
  // own.
  const bool shareable = elem->isNumber() || elem->isString();
  return add(warnings, *elem, shareable ? &elem : nullptr, policy);
}

int64_t SetList::addListMember(WarningSink* warnings, const ElemPtr& member, size_t position,
                               int32_t policy) {
  // Checked before the add, so a NaN never becomes a member by this path, whatever the policy.
  if (holdsNan({&member, 1})) [[unlikely]]
    refuseNanKey(listMemberPlace(position));
  return addShared(warnings, member, policy);
}

int64_t SetList::add(WarningSink* warnings, const Elem& elem, const ElemPtr* shared,
                     int32_t policy) {
  // kKeepDuplicates skips the lookup and so does not build the index either; set operations whose
  // members are already distinct use it to save that work.
  if (policy != kKeepDuplicates) {
    const int64_t found = find(elem);
    if (found >= 0) {
      if (policy == kReportDuplicates && warnings && warnings->shouldReport(164)) {
        writeToStderr(duplicateMemberWarning(elem) + "\n");
      }
      // Nothing is stored for a duplicate: the caller gets the position of the member already
      // held, whether or not a warning was printed.
      return found;
    }
  }
  // Comes before any member is stored, so an exception here leaves the members as they were.
  checkSetMembers(count_ + 1);
  // -0 is the member 0 (they are the same key), held as 0.
  ElemPtr copy = isNegativeZero(elem) ? sharedNumberElem(0.0) : shared ? *shared : makeElem(elem);
  const int64_t position = count_;
  // Growing beforehand leaves room for the push_back, which then never reallocates in one
  // uninterrupted stretch.
  if (items_.size() == items_.capacity()) growItems();
  items_.push_back(std::move(copy));
  kinds_ |= kindBit(elem.kind());

  ++count_;
  if (count_ > capacity_) capacity_ = count_;
  return position;
}

// A full vector of members is copied as it grows: millions of members
// would go without a look at a Ctrl-C. They move into a larger one a
// stretch at a time instead, and a stop on the way moves them back.
void SetList::growItems() {
  constexpr size_t kMembersBetweenLooks = 4096;
  std::vector<ElemPtr> larger;
  // Capacity doubles but is at least 8: 0 grows to 8, 8 to 16. The pushes below stay within this
  // room.
  larger.reserve(std::max<size_t>(2 * items_.capacity(), 8));
  chunk_pool::preferHugePages(larger.data(), larger.capacity() * sizeof(ElemPtr));
  size_t moved = 0;
  try {
    for (; moved < items_.size(); ++moved) {
      if (moved % kMembersBetweenLooks == 0) checkStatementInterrupt();
      larger.push_back(std::move(items_[moved]));
    }
  } catch (...) {
    // Only the first `moved` slots were emptied; the rest still hold their elements. Moving these
    // back restores the whole set before the exception goes on.
    for (size_t back = 0; back < moved; ++back) items_[back] = std::move(larger[back]);
    throw;
  }
  items_ = std::move(larger);
}

// The members join the index, in order, when a lookup needs it; the room for
// the members expected is taken the first time.
void SetList::syncIndex() const {
  const auto hashOf = [this](size_t member) { return hashElem(*items_[member]); };
  // Room is taken only while nothing is indexed, for the larger of the expected and the actual
  // number of members.
  if (indexed_ == 0) index_.reserve(static_cast<size_t>(std::max(capacity_, count_)), hashOf);
  // indexed_ advances only after a member is entered. A stop at member 500 leaves 0 to 499
  // indexed, and the next lookup resumes at 500 without entering any twice.
  for (; indexed_ < count_; ++indexed_) {
    checkStatementInterrupt();
    const auto member = static_cast<size_t>(indexed_);
    index_.enter(hashOf(member), member, hashOf);
  }
}

void SetList::releaseIndex() {
  index_.release();
  // Must go back to 0 with the release, or the next lookup would take the old members as still
  // indexed and not find them.
  indexed_ = 0;
}

void SetList::shrinkToFit() {
  items_.shrink_to_fit();
  // Lowered to the count, which keeps count_ <= capacity_ as isWellFormed requires.
  capacity_ = count_;
}

int64_t SetList::indexOf(const Tuple& tuple, int32_t offset) const {
  // An offset outside the tuple finds no member instead of reading past its components.
  if (offset < 0 || static_cast<size_t>(offset) >= tuple.size()) return -1;
  return find(*tuple[static_cast<size_t>(offset)]);
}

void SetList::fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const {
  out->set(offset, makeElem(*item(position)));
}

bool SetList::isWellFormed() const {
  if (dim_ != 1 || count_ < 0 || count_ > capacity_) return false;
  if (static_cast<int64_t>(items_.size()) < count_) return false;
  for (int64_t p = 0; p < count_; ++p)
    if (!items_[static_cast<size_t>(p)]) return false;
  return true;
}

SetIteratorPtr SetList::make(const TuplePtr& pattern, int32_t offset, bool atEnd) const {
  int64_t begin = 0;
  int64_t end = count_;
  ElemPtr component = pattern ? pattern->get(offset) : ElemPtr{};
  // A missing component or a Name leaves the full range. A fixed one found at position 3 gives the
  // range 3 to 4; one not found gives 0 to 0, so the loop ends at once.
  if (component && !component->isName()) {
    const int64_t position = find(*component);
    begin = position < 0 ? 0 : position;
    end = position < 0 ? 0 : position + 1;
  }
  // The iterator holds a bare pointer to this set, so the set must outlive it.
  return std::make_unique<SetListIterator>(this, pattern, begin, end, atEnd);
}

SetIteratorPtr SetList::makeBegin(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, false);
}

SetIteratorPtr SetList::makeEnd(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, true);
}

}  // namespace core
