// core::SetMulti: a set of written-out tuples of two or more components. Each
// column keeps its distinct values in a list set; members are vectors of
// column positions, sorted, with a per-column order for pattern lookups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sets/MemberTable.h"
#include "sets/Set.h"

namespace core {

class SetList;

class SetMulti final : public Set {
 public:
  // The tuples of a tuple list, or the keys of an entry list; all of the
  // first one's size (at least 2). Duplicate policy as for SetList.
  SetMulti(WarningSink* warnings, const List& list, int32_t policy);
  // An empty set of tuples of `dim` components, with room for `capacity`,
  // to be filled by add and made ready by finish; ValueError for fewer than 2.
  SetMulti(size_t dim, int64_t capacity);
  ~SetMulti() override;

  // Before finish: adds the tuple unless `policy` finds an equal member;
  // answers whether it was added. A tuple of another size raises ValueError.
  // Every add to one set takes the same policy.
  bool add(WarningSink* warnings, const Tuple& tuple, int32_t policy);
  // Orders the members added; the set can be read from then on.
  void finish();

  int64_t indexOf(const Tuple& tuple, int32_t offset) const override;
  using Set::indexOf;
  void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const override;
  const Elem* storedComponent(int64_t position, int32_t component) const override;
  bool isWellFormed() const override;
  uint32_t componentKinds(int32_t component) const override;
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  // The list set of the distinct values of column `i`.
  const SetList& column(int32_t i) const { return *columns_[static_cast<size_t>(i)]; }
  // The position in column `i` of member `member`'s component i.
  int64_t columnPosition(int64_t member, int32_t i) const {
    return positions_[static_cast<size_t>(member * dim_ + i)];
  }

  class SetMultiIterator;

 private:
  struct Selection;

  // Whether the last member added rises above the one before while no table
  // of members seen is kept.
  bool risesAbovePrevious() const;
  // Whether the last member added differs from every member before it; it
  // then joins the table of members seen, made when missing.
  bool isNewMember();
  uint32_t memberHash(int64_t member) const;
  void sortMembers();
  void buildColumnIndexes();
  bool matches(int64_t member, const std::vector<std::pair<int32_t, int64_t>>& fixed) const;
  int comparePrefix(int64_t member, const int64_t* key, int32_t width) const;
  std::pair<int64_t, int64_t> prefixRange(const int64_t* key, int32_t width) const;
  Selection select(const TuplePtr& pattern, int32_t offset) const;
  SetIteratorPtr make(const TuplePtr& pattern, int32_t offset, bool atEnd) const;

  std::vector<std::unique_ptr<SetList>> columns_;
  // Member k's column positions are positions_[k * dim, (k + 1) * dim).
  std::vector<int64_t> positions_;
  // columnOrder_[i]: the members ordered by their position in column i, members
  // with the same position in member order. Column 0 needs none: the member
  // order is already ordered by column 0.
  std::vector<std::vector<int64_t>> columnOrder_;
  // columnStart_[i][v]: where the members with position v in column i begin
  // in columnOrder_[i] (in the member order for column 0); one extra end mark.
  std::vector<std::vector<int64_t>> columnStart_;
  // While building, once a duplicate test is made: the members by the hash
  // of their column positions.
  MemberTable seen_;
};

}  // namespace core
