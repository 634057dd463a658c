// Empty, pseudo, range and product sets and their iterators.
#include "sets/SimpleSets.h"

#include <cmath>

#include "values/Elem.h"
#include "values/Exception.h"
#include "values/Numbers.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// The pattern component that corresponds to a set component; empty when free.
const Elem* fixedComponent(const TuplePtr& pattern, int32_t offset) {
  if (!pattern) return nullptr;
  ElemPtr component = pattern->get(offset);
  if (!component || component->isName()) return nullptr;
  return component.get();
}

}  // namespace

// ---------------------------------------------------------------------------
// Empty set

class SetEmpty::SetEmptyIterator final : public SetIterator {
 public:
  SetEmptyIterator(const Set* set, TuplePtr pattern) : SetIterator(set, std::move(pattern), 0, 0, false) {}
  void next() override {}
  TuplePtr current() override { return pattern_; }
  void reset() override { position_ = 0; }
};

void SetEmpty::fillTuple(int64_t, const TuplePtr&, int32_t) const {
  raise(ErrorKind::RuntimeError, "internal_error: set_empty_get_tuple called");
}

SetIteratorPtr SetEmpty::makeBegin(const TuplePtr& pattern, int32_t) const {
  return std::make_unique<SetEmptyIterator>(this, pattern);
}

SetIteratorPtr SetEmpty::makeEnd(const TuplePtr& pattern, int32_t) const {
  return std::make_unique<SetEmptyIterator>(this, pattern);
}

// ---------------------------------------------------------------------------
// Pseudo set

class SetPseudo::SetPseudoIterator final : public SetIterator {
 public:
  SetPseudoIterator(const Set* set, TuplePtr pattern, bool atEnd)
      : SetIterator(set, std::move(pattern), 0, 1, atEnd) {}
  void next() override { ++position_; }
  TuplePtr current() override {
    return position_ == 0 ? std::make_shared<Tuple>() : TuplePtr{};
  }
  bool fillCurrent(Tuple&, size_t, bool) override { return position_ == 0; }
  void reset() override { position_ = 0; }
};

SetIteratorPtr SetPseudo::makeBegin(const TuplePtr& pattern, int32_t) const {
  return std::make_unique<SetPseudoIterator>(this, pattern, false);
}

SetIteratorPtr SetPseudo::makeEnd(const TuplePtr& pattern, int32_t) const {
  return std::make_unique<SetPseudoIterator>(this, pattern, true);
}

// ---------------------------------------------------------------------------
// Range

class SetRange::SetRangeIterator final : public SetIterator {
 public:
  SetRangeIterator(const SetRange* set, TuplePtr pattern, int64_t begin, int64_t end, bool atEnd)
      : SetIterator(set, std::move(pattern), begin, end, atEnd), range_(set) {}
  void next() override { ++position_; }
  TuplePtr current() override {
    auto member = std::make_shared<Tuple>();
    member->push_back(makeElem(range_->memberValue(position_)));
    return member;
  }
  bool fillCurrent(Tuple& out, size_t offset, bool) override {
    out.setNumber(offset, range_->memberValue(position_));
    return true;
  }
  void reset() override { position_ = begin_; }

 private:
  const SetRange* range_;
};

SetRange::SetRange(int32_t start, int32_t end, int32_t step)
    : Set(1, 0, SetKind::Range), start_(start), end_(end), step_(step) {
  if (step == 0) raise(ErrorKind::ValueError, "Zero step value in range");
  // 64-bit arithmetic: int32 bounds cannot overflow here. A step that points
  // away from the end gives no members.
  int64_t count = (int64_t{end} - start) / step + 1;
  count_ = count > 0 ? count : 0;
  checkSetMembers(count_);
}

int64_t SetRange::indexOf(const Tuple& tuple, int32_t offset) const {
  ElemPtr component = tuple.get(offset);
  if (!component || !component->isNumber()) return -1;
  std::optional<int64_t> whole = exactInt64(component->asNumber());
  if (!whole) return -1;  // fractional numbers are never members
  const int64_t v = *whole;
  const int64_t distance = v - start_;
  if (step_ > 0 ? (v < start_ || v > end_) : (v > start_ || v < end_)) return -1;
  if (distance % step_ != 0) return -1;
  int64_t position = distance / step_;
  return position < count_ ? position : -1;
}

void SetRange::fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const {
  out->set(offset, makeElem(memberValue(position)));
}

SetIteratorPtr SetRange::make(const TuplePtr& pattern, int32_t offset, bool atEnd) const {
  int64_t begin = 0;
  int64_t end = count_;
  if (const Elem* fixed = fixedComponent(pattern, offset)) {
    int64_t position = fixed->isNumber() ? indexOf(*pattern, offset) : -1;
    begin = position < 0 ? 0 : position;
    end = position < 0 ? 0 : position + 1;
  }
  return std::make_unique<SetRangeIterator>(this, pattern, begin, end, atEnd);
}

SetIteratorPtr SetRange::makeBegin(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, false);
}

SetIteratorPtr SetRange::makeEnd(const TuplePtr& pattern, int32_t offset) const {
  return make(pattern, offset, true);
}

// ---------------------------------------------------------------------------
// Product

namespace {

int64_t checkedProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product))
    raise(ErrorKind::OverflowError, "set size too large: {} x {} members", a, b);
  return product;
}

}  // namespace

class SetProd::SetProdIterator final : public SetIterator {
 public:
  SetProdIterator(const SetProd* set, const TuplePtr& pattern, int32_t offset, bool atEnd)
      : SetIterator(set, pattern, 0, 0, false),
        left_(set->left()->makeBegin(pattern, offset)),
        right_(set->right()->makeBegin(pattern, offset + set->left()->dim())) {
    end_ = checkedProduct(right_->rangeEnd() - right_->rangeBegin(),
                          left_->rangeEnd() - left_->rangeBegin());
    position_ = atEnd ? end_ : begin_;
  }

  void next() override {
    right_->next();
    if (right_->position() >= right_->rangeEnd()) {
      left_->next();
      if (left_->position() < left_->rangeEnd()) {
        right_->reset();
        cache_.clear();
      }
      leftWritten_ = false;
    }
    ++position_;
  }

  bool fillCurrent(Tuple& out, size_t offset, bool refill) override {
    // The left part changes only when the right part wraps around.
    if (refill || !leftWritten_) {
      if (!left_->fillCurrent(out, offset, refill)) return false;
      leftWritten_ = true;
    }
    return right_->fillCurrent(out, offset + static_cast<size_t>(leftDim_), refill);
  }

  TuplePtr current() override {
    auto member = std::make_shared<Tuple>();
    member->reserve(static_cast<size_t>(set_->dim()));
    if (cache_.empty()) {
      TuplePtr left = left_->current();
      if (!left) return {};
      for (const ElemPtr& e : left->elems()) {
        member->push_back(makeElem(*e));
        cache_.push_back(e);  // `left` is a fresh copy that nobody else holds
      }
    } else {
      for (const ElemPtr& e : cache_) member->push_back(makeElem(*e));
    }
    TuplePtr right = right_->current();
    if (!right) return {};
    // `right` is a fresh copy as well: its elements can be taken over as they are.
    for (const ElemPtr& e : right->elems()) member->push_back(e);
    return member;
  }

  void reset() override {
    left_->reset();
    right_->reset();
    cache_.clear();
    leftWritten_ = false;
    position_ = begin_;
  }

 private:
  SetIteratorPtr left_;
  SetIteratorPtr right_;
  std::vector<ElemPtr> cache_;
  int32_t leftDim_ = static_cast<const SetProd*>(set_)->left()->dim();
  bool leftWritten_ = false;
};

SetProd::SetProd(SetPtr left, SetPtr right)
    : Set(left->dim() + right->dim(), checkedProduct(left->count(), right->count()),
          SetKind::Prod),
      left_(std::move(left)),
      right_(std::move(right)) {
  checkSetMembers(count_);
}

int64_t SetProd::indexOf(const Tuple& tuple, int32_t offset) const {
  int64_t l = left_->indexOf(tuple, offset);
  if (l < 0) return -1;
  int64_t r = right_->indexOf(tuple, offset + left_->dim());
  if (r < 0) return -1;
  return l * right_->count() + r;
}

void SetProd::fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const {
  const int64_t rightCount = right_->count();
  if (rightCount <= 0) raise(ErrorKind::IndexError, "member position {} outside an empty set", position);
  left_->fillTuple(position / rightCount, out, offset);
  right_->fillTuple(position % rightCount, out, offset + left_->dim());
}

bool SetProd::isWellFormed() const {
  return dim_ >= 2 && count_ >= 0 && left_->isWellFormed() && right_->isWellFormed();
}

SetIteratorPtr SetProd::makeBegin(const TuplePtr& pattern, int32_t offset) const {
  return std::make_unique<SetProdIterator>(this, pattern, offset, false);
}

SetIteratorPtr SetProd::makeEnd(const TuplePtr& pattern, int32_t offset) const {
  return std::make_unique<SetProdIterator>(this, pattern, offset, true);
}

// ---------------------------------------------------------------------------
// Computed positions

bool hasComputedPositions(const Set& set) {
  if (set.kind() == SetKind::Range) return true;
  if (set.kind() != SetKind::Prod) return false;
  const auto& product = static_cast<const SetProd&>(set);
  return hasComputedPositions(*product.left()) && hasComputedPositions(*product.right());
}

MemberPositions::MemberPositions(const Set& set) {
  if (!hasComputedPositions(set)) return;
  addAxes(set);
  int64_t stride = 1;
  for (size_t k = axes_.size(); k-- > 0;) {
    axes_[k].stride = stride;
    stride *= axes_[k].count;
  }
}

void MemberPositions::addAxes(const Set& set) {
  if (set.kind() == SetKind::Prod) {
    const auto& product = static_cast<const SetProd&>(set);
    addAxes(*product.left());
    addAxes(*product.right());
    return;
  }
  const auto& range = static_cast<const SetRange&>(set);
  axes_.push_back({range.start(), range.step(), range.count(), 0});
}

// Members are whole numbers of 32 bits; -0.0 is not the member 0 bit for bit.
int64_t MemberPositions::axisPosition(const Axis& axis, double value) {
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) return -1;
  const auto whole = static_cast<int64_t>(value);
  if (static_cast<double>(whole) != value || (value == 0 && std::signbit(value))) return -1;
  const int64_t distance = whole - axis.start;
  if (distance % axis.step != 0) return -1;
  const int64_t position = distance / axis.step;
  return position >= 0 && position < axis.count ? position : -1;
}

int64_t MemberPositions::of(const double* values) const {
  int64_t position = 0;
  for (size_t k = 0; k < axes_.size(); ++k) {
    const int64_t p = axisPosition(axes_[k], values[k]);
    if (p < 0) return -1;
    position += p * axes_[k].stride;
  }
  return position;
}

int64_t MemberPositions::of(const Tuple& tuple) const {
  if (tuple.size() != axes_.size()) return -1;
  int64_t position = 0;
  for (size_t k = 0; k < axes_.size(); ++k) {
    const Elem& component = *tuple[k];
    if (!component.isNumber()) return -1;
    const int64_t p = axisPosition(axes_[k], component.asNumber());
    if (p < 0) return -1;
    position += p * axes_[k].stride;
  }
  return position;
}

void MemberPositions::valuesAt(int64_t position, double* values) const {
  for (size_t k = 0; k < axes_.size(); ++k) {
    const Axis& axis = axes_[k];
    const int64_t step = (position / axis.stride) % axis.count;
    values[k] = static_cast<double>(axis.start + step * axis.step);
  }
}

int64_t MemberPositions::count() const {
  return axes_.empty() ? 0 : axes_.front().count * axes_.front().stride;
}

}  // namespace core
