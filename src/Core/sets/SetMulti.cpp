// Multi-column sets: building from tuples, member order, lookups and
// pattern-restricted iteration without copying member records.
#include "sets/SetMulti.h"

#include <algorithm>

#include <fmt/format.h>

#include "values/OrderedOutput.h"
#include "values/WarningSink.h"
#include "sets/SetList.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// The tuple a list item contributes: a tuple item, or an entry's key.
const Tuple& memberTuple(const ListItem& item) {
  if (const auto* tuple = std::get_if<TuplePtr>(&item)) return **tuple;
  if (const auto* entry = std::get_if<EntryPtr>(&item)) return (*entry)->key();
  raise(ErrorKind::TypeError, "multi-column set members must be tuples or entries");
}

// The size is checked while it is still a size_t, since narrowing one above INT32_MAX first would
// hide it. The check runs in the base class initialiser, so a wrong size raises before any column
// is made.
int32_t checkedDimension(size_t size) {
  if (size < 2 || size > static_cast<size_t>(INT32_MAX))
    raise(ErrorKind::ValueError, "multi-column set needs tuples of two or more components");
  return static_cast<int32_t>(size);
}

// Called to supply an argument of the delegated constructor, so an empty list, which has no first
// tuple to give the dimension, raises before the set takes shape.
size_t dimensionOf(const List& list) {
  if (list.empty()) raise(ErrorKind::ValueError, "multi-column set without members");
  return memberTuple(list.front()).size();
}

// Stable counting sort of `members` by their position in one column.
void sortByColumn(std::vector<int64_t>& members, std::vector<int64_t>& scratch,
                  const std::vector<int64_t>& positions, int32_t dim, int32_t column,
                  int64_t columnCount, std::vector<int64_t>& starts) {
  // Counting one slot above each key makes starts[v], once summed, the number of members with a
  // position below v, and the extra last slot the total. Positions 1, 0, 1 in a column of two
  // values give 0, 1, 3: value 0 fills slot 0, value 1 fills slots 1 and 2.
  starts.assign(static_cast<size_t>(columnCount) + 1, 0);
  auto key = [&](int64_t m) { return positions[static_cast<size_t>(m * dim + column)]; };
  for (int64_t m : members) ++starts[static_cast<size_t>(key(m)) + 1];
  for (size_t v = 1; v < starts.size(); ++v) starts[v] += starts[v - 1];
  // The slots are handed out from a copy, because buildColumnIndexes keeps `starts` itself as the
  // run boundaries of the column.
  std::vector<int64_t> next(starts.begin(), starts.end() - 1);
  scratch.resize(members.size());
  // Taking the members in their present order and filling each run upwards is what makes the sort
  // stable; both callers depend on that.
  for (int64_t m : members) scratch[static_cast<size_t>(next[static_cast<size_t>(key(m))]++)] = m;
  members.swap(scratch);
}

}  // namespace

// ---------------------------------------------------------------------------
// Selections: the members a pattern selects, in member order. They are read
// from the set's own arrays, never copied.

struct SetMulti::Selection {
  const int64_t* order = nullptr;  // candidate list; nullptr: the members themselves
  int64_t lo = 0;                  // candidates [lo, hi)
  int64_t hi = 0;
  int64_t count = 0;  // candidates that match
  // Fixed (column, position) pairs a candidate must match; empty when all do.
  std::vector<std::pair<int32_t, int64_t>> filter;

  // Turns a cursor into a member number. Cursors count candidates, so the two differ as soon as an
  // order list is in use.
  int64_t member(int64_t cursor) const {
    return order ? order[static_cast<size_t>(cursor)] : cursor;
  }
};

class SetMulti::SetMultiIterator final : public SetIterator {
 public:
  // The base class is initialised first and reads selection.count from the parameter before the
  // last initialiser moves the selection away.
  SetMultiIterator(const SetMulti* set, TuplePtr pattern, Selection selection, bool atEnd)
      : SetIterator(set, std::move(pattern), 0, selection.count, atEnd),
        multi_(set),
        selection_(std::move(selection)) {
    // The cursor runs over candidates while position_ counts matches, so a begin iterator must
    // first skip the candidates that the filter rejects.
    cursor_ = atEnd ? selection_.hi : firstMatchFrom(selection_.lo);
  }

  void next() override {
    // position_ goes up even when the candidates are used up, while the cursor stops at hi, which
    // current and fillCurrent take as the end.
    ++position_;
    if (cursor_ < selection_.hi) cursor_ = firstMatchFrom(cursor_ + 1);
  }

  TuplePtr current() override {
    if (cursor_ >= selection_.hi) return {};
    const int64_t member = selection_.member(cursor_);
    auto tuple = std::make_shared<Tuple>();
    tuple->reserve(static_cast<size_t>(multi_->dim()));
    for (int32_t i = 0; i < multi_->dim(); ++i)
      tuple->push_back(makeElem(*multi_->column(i).item(multi_->columnPosition(member, i))));
    return tuple;
  }

  // Hands the column's stored element to setFrom instead of making a new one as current does.
  // Every component is written on each call, so the refill flag has no bearing; past the end `out`
  // stays untouched.
  bool fillCurrent(Tuple& out, size_t offset, bool) override {
    if (cursor_ >= selection_.hi) return false;
    const int64_t member = selection_.member(cursor_);
    for (int32_t i = 0; i < multi_->dim(); ++i)
      out.setFrom(offset + static_cast<size_t>(i),
                  multi_->column(i).item(multi_->columnPosition(member, i)));
    return true;
  }

  // Goes back to the first match even for an iterator that was made at the end.
  void reset() override {
    position_ = begin_;
    cursor_ = firstMatchFrom(selection_.lo);
  }

 private:
  // Answers the first matching candidate at or after `cursor`, or hi when none is left. Without a
  // filter each candidate matches, so the cursor comes back as it is.
  int64_t firstMatchFrom(int64_t cursor) const {
    if (selection_.filter.empty()) return cursor;
    for (; cursor < selection_.hi; ++cursor)
      if (multi_->matches(selection_.member(cursor), selection_.filter)) break;
    return cursor;
  }

  const SetMulti* multi_;
  Selection selection_;
  int64_t cursor_ = 0;
};

// ---------------------------------------------------------------------------
// Building

SetMulti::SetMulti(WarningSink* warnings, const List& list, int32_t policy)
    : SetMulti(dimensionOf(list), static_cast<int64_t>(list.size())) {
  // The position in the list, not the member number, goes into the NaN error, as dropped
  // duplicates make the two drift apart.
  for (size_t position = 0; position < list.size(); ++position) {
    const Tuple& member = memberTuple(list[position]);
    if (holdsNan(member.elems())) [[unlikely]]
      refuseNanKey(listMemberPlace(position));
    add(warnings, member, policy);
  }
  finish();
}

// Each column gets room for `capacity` values because in the worst case no two tuples share one.
SetMulti::SetMulti(size_t dim, int64_t capacity) : Set(checkedDimension(dim), 0, SetKind::Multi) {
  for (int32_t i = 0; i < dim_; ++i) columns_.push_back(std::make_unique<SetList>(capacity, 0));
  positions_.reserve(static_cast<size_t>(capacity) * static_cast<size_t>(dim_));
}

SetMulti::~SetMulti() = default;

// Appends the tuple's column positions as row count_ first, then tests that row against the
// members before it and cuts it off again if it is a duplicate.
bool SetMulti::add(WarningSink* warnings, const Tuple& tuple, int32_t policy) {
  const auto dim = static_cast<size_t>(dim_);
  if (tuple.size() != dim)
    raise(ErrorKind::ValueError, "different dimension tuples in set initialisation, {} vs. {}",
          dim_, tuple.size());
  // Columns drop repeats whatever the policy for whole tuples is, so equal values share one
  // position. Comparing tuples then comes down to comparing integers.
  for (size_t i = 0; i < dim; ++i)
    positions_.push_back(columns_[i]->add(warnings, *tuple[i], kDropDuplicates));
  // The tests go from cheap to dear: the hash table is touched only when the row does not rise.
  // isNewMember also enters the row in the table, so it must run at most once per add.
  if (policy != kKeepDuplicates && !risesAbovePrevious() && !isNewMember()) {
    // Only the row needs undoing. An equal member already brought each of these values into its
    // column, so the columns gained nothing.
    positions_.resize(positions_.size() - dim);
    if (policy == kReportDuplicates && warnings && warnings->shouldReport(164))
      writeToStderr(duplicateMemberWarning(tuple) + "\n");
    return false;
  }
  // Raised only after the duplicate tests, which use count_ as the number of the new row.
  ++count_;
  checkSetMembers(count_);
  return true;
}

uint32_t SetMulti::componentKinds(int32_t component) const {
  return column(component).componentKinds(0);
}

// The table goes first because it refers to members by their numbers before sorting. sortMembers
// must come before buildColumnIndexes, whose lists hold final member numbers and whose starts for
// column 0 are ranges of the sorted members.
void SetMulti::finish() {
  seen_.release();
  for (auto& column : columns_) column->shrinkToFit();
  sortMembers();
  buildColumnIndexes();
}

// Equal tuples have equal column positions, so duplicates are found by their
// position vectors.
uint32_t SetMulti::memberHash(int64_t member) const {
  // The last step folds the upper half into the lower, so that the 32 bits kept depend on both.
  // Different members can still share a hash, which is why isNewMember compares the positions too.
  const int64_t* mine = positions_.data() + member * dim_;
  uint64_t h = 0;
  for (int32_t i = 0; i < dim_; ++i)
    h = (h ^ static_cast<uint64_t>(mine[i])) * 0x9e3779b97f4a7c15ULL;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// While every member has risen above the one before in the order of their
// column positions, as the rows of a sorted table do, a member that rises
// too is new: no table of members is needed.
bool SetMulti::risesAbovePrevious() const {
  // Once the table is in use, every later member has to enter it, even one that rises; otherwise a
  // later repeat of that member would go unnoticed.
  if (!seen_.empty()) return false;
  if (count_ == 0) return true;
  // The comparison is strict, so an equal row does not count as rising. After rows (0,0), (0,1),
  // (1,0), a new row (0,1) fails here and the table is made.
  const int64_t* mine = positions_.data() + count_ * dim_;
  return std::lexicographical_compare(mine - dim_, mine, mine, mine + dim_);
}

bool SetMulti::isNewMember() {
  const auto hashOf = [this](size_t member) { return memberHash(static_cast<int64_t>(member)); };
  // The first row that does not rise brings in all members accepted so far; they needed no entry
  // while each rose above the last.
  if (seen_.empty()) {
    // Every member or none: a table left part full would pass the others as new.
    try {
      seen_.reserve(positions_.capacity() / static_cast<size_t>(dim_), hashOf);
      for (int64_t m = 0; m < count_; ++m)
        seen_.enter(memberHash(m), static_cast<size_t>(m), hashOf);
    } catch (...) {
      seen_.release();
      throw;
    }
  }
  const int64_t* mine = positions_.data() + count_ * dim_;
  const auto equalsNew = [&](uint32_t m) {
    return std::equal(mine, mine + dim_, positions_.data() + int64_t{m} * dim_);
  };
  // A negative answer means that no equal member was there and the row was entered under the
  // number count_, which add then confirms by raising count_.
  return seen_.findOrEnter(memberHash(count_), static_cast<size_t>(count_), equalsNew, hashOf) < 0;
}

// Orders the members lexicographically by their position vectors (a stable
// radix sort, last column first).
void SetMulti::sortMembers() {
  // The order follows the positions, that is, the first appearance of each value, not the values
  // themselves. Tuples (b,1), (a,1), (b,2) have rows (0,0), (1,0), (0,1) and end up as (b,1),
  // (b,2), (a,1).
  std::vector<int64_t> order(static_cast<size_t>(count_));
  for (int64_t m = 0; m < count_; ++m) order[static_cast<size_t>(m)] = m;
  std::vector<int64_t> scratch;
  std::vector<int64_t> starts;
  // Column 0 is sorted last and so decides first; stability keeps the order of the later columns
  // among members that tie in it.
  for (int32_t i = dim_ - 1; i >= 0; --i)
    sortByColumn(order, scratch, positions_, dim_, i, columns_[static_cast<size_t>(i)]->count(),
                 starts);
  std::vector<int64_t> sorted;
  sorted.reserve(positions_.size());
  for (int64_t m : order)
    sorted.insert(sorted.end(), positions_.begin() + m * dim_, positions_.begin() + (m + 1) * dim_);
  positions_.swap(sorted);
}

void SetMulti::buildColumnIndexes() {
  columnOrder_.resize(static_cast<size_t>(dim_));
  columnStart_.resize(static_cast<size_t>(dim_));
  std::vector<int64_t> scratch;
  for (int32_t i = 0; i < dim_; ++i) {
    std::vector<int64_t> order(static_cast<size_t>(count_));
    // Starting from member order lets the stable sort leave members with the same position in
    // member order.
    for (int64_t m = 0; m < count_; ++m) order[static_cast<size_t>(m)] = m;
    sortByColumn(order, scratch, positions_, dim_, i, columns_[static_cast<size_t>(i)]->count(),
                 columnStart_[static_cast<size_t>(i)]);
    // Column 0 is sorted only for its starts; its order would just list the members 0, 1, 2 and so
    // on.
    if (i > 0) columnOrder_[static_cast<size_t>(i)] = std::move(order);
  }
}

// ---------------------------------------------------------------------------
// Lookup and members

bool SetMulti::matches(int64_t member,
                       const std::vector<std::pair<int32_t, int64_t>>& fixed) const {
  for (const auto& [column, position] : fixed)
    if (columnPosition(member, column) != position) return false;
  return true;
}

// Three-way comparison of a member's first `width` positions with key[0..width).
int SetMulti::comparePrefix(int64_t member, const int64_t* key, int32_t width) const {
  for (int32_t i = 0; i < width; ++i) {
    const int64_t p = columnPosition(member, i);
    if (p != key[i]) return p < key[i] ? -1 : 1;
  }
  return 0;
}

// The members [lo, hi) whose first `width` positions equal key[0..width).
std::pair<int64_t, int64_t> SetMulti::prefixRange(const int64_t* key, int32_t width) const {
  // Needs a width of at least 1 and a key[0] that is a real position in column 0, since it indexes
  // the starts unchecked. They give the run for the first column at once, leaving the binary
  // search only the later ones.
  const std::vector<int64_t>& starts = columnStart_[0];
  int64_t lo = starts[static_cast<size_t>(key[0])];
  int64_t hi = starts[static_cast<size_t>(key[0]) + 1];
  if (width == 1) return {lo, hi};
  // Finds the first member not below the key or, with `upper`, the first one above it. For members
  // (0,0), (0,1), (1,0) and key (0,1), the first column leaves [0, 2), the lower bound is 1 and
  // the upper 2, so the range is [1, 2).
  auto bound = [&](int64_t first, int64_t last, bool upper) {
    while (first < last) {
      const int64_t mid = first + (last - first) / 2;
      const int c = comparePrefix(mid, key, width);
      if (c < 0 || (upper && c == 0))
        first = mid + 1;
      else
        last = mid;
    }
    return first;
  };
  const int64_t first = bound(lo, hi, false);
  return {first, bound(first, hi, true)};
}

// Translates each component to its column position first; a value that its column lacks settles
// the answer without a search.
int64_t SetMulti::indexOf(const Tuple& tuple, int32_t offset) const {
  std::vector<int64_t> key(static_cast<size_t>(dim_));
  for (int32_t i = 0; i < dim_; ++i) {
    key[static_cast<size_t>(i)] = columns_[static_cast<size_t>(i)]->indexOf(tuple, offset + i);
    if (key[static_cast<size_t>(i)] < 0) return -1;
  }
  auto [lo, hi] = prefixRange(key.data(), dim_);
  // Where duplicates were kept, equal members lie next to each other and the first of them is the
  // answer.
  return lo < hi ? lo : -1;
}

void SetMulti::fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const {
  for (int32_t i = 0; i < dim_; ++i)
    out->set(offset + i, makeElem(*column(i).item(columnPosition(position, i))));
}

// The pointer refers to the element held by the column, so it must not be used after the set is
// gone.
const Elem* SetMulti::storedComponent(int64_t position, int32_t component) const {
  return column(component).item(columnPosition(position, component)).get();
}

// Compares sizes only; the order of the members is not checked.
bool SetMulti::isWellFormed() const {
  return dim_ >= 2 && columns_.size() == static_cast<size_t>(dim_) &&
         positions_.size() == static_cast<size_t>(count_) * static_cast<size_t>(dim_);
}

// ---------------------------------------------------------------------------
// Iteration

SetMulti::Selection SetMulti::select(const TuplePtr& pattern, int32_t offset) const {
  // Chooses among three ways: the whole set when nothing is fixed, a range of members for fixed
  // leading columns, and otherwise a run of one column with a filter.
  Selection selection;
  std::vector<std::pair<int32_t, int64_t>> fixed;
  for (int32_t i = 0; i < dim_ && pattern; ++i) {
    ElemPtr component = pattern->get(offset + i);
    // An absent component or a name leaves its column free.
    if (!component || component->isName()) continue;
    const int64_t position = column(i).indexOf(*pattern, offset + i);
    if (position < 0) return selection;  // a value that is no member selects nothing
    fixed.emplace_back(i, position);
  }
  if (fixed.empty()) {
    selection.hi = selection.count = count_;
    return selection;
  }
  // Fixed leading columns select a contiguous run of members.
  const bool prefix = fixed.back().first + 1 == static_cast<int32_t>(fixed.size());
  // The fixed columns are gathered in rising order, so they are the leading ones exactly when the
  // last is number size - 1: columns 0 and 1 give 1 + 1 == 2, columns 0 and 2 give 2 + 1 != 2.
  if (prefix) {
    std::vector<int64_t> key;
    for (const auto& f : fixed) key.push_back(f.second);
    std::tie(selection.lo, selection.hi) =
        prefixRange(key.data(), static_cast<int32_t>(key.size()));
    selection.count = selection.hi - selection.lo;
    return selection;
  }
  // Otherwise the candidates are the members with the fixed value in the
  // most selective fixed column; the other fixed columns filter them.
  size_t best = 0;
  auto runOf = [&](const std::pair<int32_t, int64_t>& f) {
    const std::vector<int64_t>& starts = columnStart_[static_cast<size_t>(f.first)];
    return std::make_pair(starts[static_cast<size_t>(f.second)],
                          starts[static_cast<size_t>(f.second) + 1]);
  };
  for (size_t k = 1; k < fixed.size(); ++k) {
    auto [lo, hi] = runOf(fixed[k]);
    auto [bestLo, bestHi] = runOf(fixed[best]);
    // With a tie the earlier column stays, which favours column 0 and its direct run of members.
    if (hi - lo < bestHi - bestLo) best = k;
  }
  std::tie(selection.lo, selection.hi) = runOf(fixed[best]);
  // For column 0 the run already consists of member numbers, so `order` stays null.
  if (fixed[best].first > 0)
    selection.order = columnOrder_[static_cast<size_t>(fixed[best].first)].data();
  // Each candidate has the value of the chosen column by construction, so testing it again would
  // be wasted. If it was the only fixed column, the filter becomes empty.
  fixed.erase(fixed.begin() + static_cast<std::ptrdiff_t>(best));
  selection.filter = std::move(fixed);
  // The iterator needs the number of matches as its end position from the start, so the candidates
  // are run through once here.
  for (int64_t c = selection.lo; c < selection.hi; ++c)
    if (matches(selection.member(c), selection.filter)) ++selection.count;
  return selection;
}

// Begin and end iterators both go through select, so they agree on the end position for the same
// pattern. The iterator points into this set's arrays, so the set must outlive it.
SetIteratorPtr SetMulti::make(const TuplePtr& pattern, int32_t offset, bool atEnd) const {
  return std::make_unique<SetMultiIterator>(this, pattern, select(pattern, offset), atEnd);
}

SetIteratorPtr SetMulti::makeBegin(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, false);
}

SetIteratorPtr SetMulti::makeEnd(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, true);
}

}  // namespace core
