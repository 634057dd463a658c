// The four computed kinds of set: empty, pseudo, integer range and product.
#pragma once

#include <functional>
#include <vector>

#include "sets/Set.h"

namespace core {

class SetEmpty final : public Set {
 public:
  explicit SetEmpty(int32_t dim) : Set(dim, 0, SetKind::Empty) {}

  int64_t indexOf(const Tuple&, int32_t) const override { return -1; }
  void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const override;
  bool isWellFormed() const override { return count_ == 0; }
  uint32_t componentKinds(int32_t) const override { return 0; }
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  class SetEmptyIterator;
};

// The one-member set of dimension 0 whose member is the empty tuple.
class SetPseudo final : public Set {
 public:
  SetPseudo() : Set(0, 1, SetKind::Pseudo) {}

  int64_t indexOf(const Tuple&, int32_t) const override { return 0; }
  void fillTuple(int64_t, const TuplePtr&, int32_t) const override {}
  bool isWellFormed() const override { return dim_ == 0 && count_ == 1; }
  uint32_t componentKinds(int32_t) const override { return 0; }
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  class SetPseudoIterator;
};

// start, start + step, ... up to end. The step is not 0 and points toward end
// (or start equals end); callers guarantee this.
class SetRange final : public Set {
 public:
  SetRange(int32_t start, int32_t end, int32_t step);

  int64_t indexOf(const Tuple& tuple, int32_t offset) const override;
  void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const override;
  bool isWellFormed() const override { return dim_ == 1; }
  uint32_t componentKinds(int32_t) const override;
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  int32_t start() const { return start_; }
  int32_t end() const { return end_; }
  int32_t step() const { return step_; }
  double memberValue(int64_t position) const {
    return static_cast<double>(int64_t{start_} + position * step_);
  }

  class SetRangeIterator;

 private:
  SetIteratorPtr make(const TuplePtr& pattern, int32_t offset, bool atEnd) const;

  int32_t start_;
  int32_t end_;
  int32_t step_;
};

// The cross product left x right; the right part varies fastest. Products
// of products are walked as the flat list of their factors, so a product
// nested to any depth is used and released without recursion.
class SetProd final : public Set {
 public:
  SetProd(SetPtr left, SetPtr right);
  // Takes apart products that only this one holds without recursing and
  // without allocating.
  ~SetProd() override;
  SetProd(const SetProd&) = delete;
  SetProd& operator=(const SetProd&) = delete;

  int64_t indexOf(const Tuple& tuple, int32_t offset) const override;
  void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const override;
  const Elem* storedComponent(int64_t position, int32_t component) const override;
  bool isWellFormed() const override;
  uint32_t componentKinds(int32_t component) const override;
  // One walk over the factors, however many there are.
  std::vector<uint32_t> memberKinds() const override;
  SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const override;
  SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const override;

  // The factors left to right, none of them a product; found on first use.
  const std::vector<const Set*>& factors() const;

  class SetProdIterator;

 private:
  SetIteratorPtr make(const TuplePtr& pattern, int32_t offset, bool atEnd) const;

  SetPtr left_;
  SetPtr right_;
  mutable std::vector<const Set*> factors_;
};

// Sets whose member positions follow from the members' values: ranges and
// products of such sets.
bool hasComputedPositions(const Set& set);

// The member positions of such a set, computed from the components: a
// product's right part varies fastest. Empty (no axes) for other sets.
class MemberPositions {
 public:
  MemberPositions() = default;
  explicit MemberPositions(const Set& set);
  // The positions of the grid of whole numbers, its last component varying
  // fastest, that the first of `count` keys of `dim` numbers each run through
  // in order, row by row, as far as they run through whole rows: the key at
  // each position is the member there. `keyAt(i, values)` gives key i. Empty
  // when the first key is no such member.
  static MemberPositions ofLeadingKeys(size_t count, size_t dim,
                                       const std::function<void(size_t, double*)>& keyAt);

  bool empty() const { return axes_.empty(); }
  size_t dim() const { return axes_.size(); }
  // The number of members.
  int64_t count() const { return axes_.empty() ? 0 : axes_[0].count * axes_[0].stride; }
  // The position of the member whose components are `values` (dim() of
  // them; -0 is 0), or -1.
  int64_t of(const double* values) const;
  // The same for a tuple of dim() components; -1 when one is not a number.
  int64_t of(const Tuple& tuple) const;
  // The components of the member at `position` (0 <= position < count()) into `values`.
  void valuesAt(int64_t position, double* values) const;

 private:
  struct Axis {
    int64_t start;
    int64_t step;
    int64_t count;
    int64_t stride;
  };
  static int64_t axisPosition(const Axis& axis, double value);

  std::vector<Axis> axes_;
};

}  // namespace core
