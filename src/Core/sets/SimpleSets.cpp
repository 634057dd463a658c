// Empty, pseudo, range and product sets and their iterators.
#include "sets/SimpleSets.h"

#include <algorithm>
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

uint32_t SetRange::componentKinds(int32_t) const {
  return count_ > 0 ? kindBit(ElemKind::Number) : 0;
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

// Walks the members as an odometer over one iterator per factor: the last
// factor moves fastest, and a factor that runs past its end moves the one
// before it on and starts the later ones again.
class SetProd::SetProdIterator final : public SetIterator {
 public:
  SetProdIterator(const SetProd* set, const TuplePtr& pattern, int32_t offset, bool atEnd)
      : SetIterator(set, pattern, 0, 0, false) {
    const std::vector<const Set*>& factors = set->factors();
    parts_.reserve(factors.size());
    offsets_.reserve(factors.size());
    end_ = 1;
    for (const Set* factor : factors) {
      offsets_.push_back(static_cast<size_t>(offset));
      parts_.push_back(factor->makeBegin(pattern, offset));
      offset += factor->dim();
      end_ = checkedProduct(parts_.back()->rangeEnd() - parts_.back()->rangeBegin(), end_);
    }
    cache_.resize(parts_.size());
    position_ = atEnd ? end_ : begin_;
  }

  void next() override {
    size_t k = parts_.size() - 1;
    parts_[k]->next();
    while (k > 0 && parts_[k]->position() >= parts_[k]->rangeEnd()) parts_[--k]->next();
    if (parts_[k]->position() < parts_[k]->rangeEnd()) {
      for (size_t later = k + 1; later < parts_.size(); ++later) parts_[later]->reset();
    }
    unwritten_ = std::min(unwritten_, k);
    uncached_ = std::min(uncached_, k);
    ++position_;
  }

  bool fillCurrent(Tuple& out, size_t offset, bool refill) override {
    // Only the factors that moved since the last call are written again.
    for (size_t k = refill ? 0 : unwritten_; k < parts_.size(); ++k) {
      if (!parts_[k]->fillCurrent(out, offset + offsets_[k] - offsets_[0], refill)) return false;
    }
    unwritten_ = parts_.size() - 1;
    return true;
  }

  TuplePtr current() override {
    auto member = std::make_shared<Tuple>();
    member->reserve(static_cast<size_t>(set_->dim()));
    const size_t last = parts_.size() - 1;
    for (size_t k = 0; k <= last; ++k) {
      if (k >= uncached_ || k == last) {
        TuplePtr part = parts_[k]->current();
        if (!part) return {};
        if (k == last) {
          // A fresh copy that nobody else holds: its elements are taken over as they are.
          for (const ElemPtr& e : part->elems()) member->push_back(e);
          break;
        }
        cache_[k].assign(part->elems().begin(), part->elems().end());
      }
      for (const ElemPtr& e : cache_[k]) member->push_back(makeElem(*e));
    }
    uncached_ = last;
    return member;
  }

  void reset() override {
    for (SetIteratorPtr& part : parts_) part->reset();
    unwritten_ = 0;
    uncached_ = 0;
    position_ = begin_;
  }

 private:
  std::vector<SetIteratorPtr> parts_;
  std::vector<size_t> offsets_;              // where each factor's components start
  std::vector<std::vector<ElemPtr>> cache_;  // the current parts of the factors before the last
  size_t unwritten_ = 0;  // the first factor whose part the last fillCurrent did not write
  size_t uncached_ = 0;   // the first factor whose part cache_ does not hold
};

SetProd::SetProd(SetPtr left, SetPtr right)
    : Set(left->dim() + right->dim(), checkedProduct(left->count(), right->count()),
          SetKind::Prod),
      left_(std::move(left)),
      right_(std::move(right)) {
  checkSetMembers(count_);
}

namespace {

// The part when it is a product that nothing else holds, taken out of its place.
SetPtr takeOwnedProduct(SetPtr& part) {
  if (part && part->kind() == SetKind::Prod && part.use_count() == 1) return std::move(part);
  return nullptr;
}

}  // namespace

SetProd::~SetProd() {
  // Products that only this one holds are taken apart one at a time, without
  // allocating: a product whose left part is such a product is turned
  // around it, else it goes once its right part is taken out.
  for (SetPtr* side : {&left_, &right_}) {
    SetPtr set = takeOwnedProduct(*side);
    while (set) {
      auto& product = static_cast<SetProd&>(*set);
      if (SetPtr left = takeOwnedProduct(product.left_)) {
        auto& inner = static_cast<SetProd&>(*left);
        product.left_ = std::move(inner.right_);
        inner.right_ = std::move(set);
        set = std::move(left);
      } else {
        SetPtr right = takeOwnedProduct(product.right_);
        set = std::move(right);
      }
    }
  }
}

const std::vector<const Set*>& SetProd::factors() const {
  if (!factors_.empty()) return factors_;
  std::vector<const Set*> pending{this};
  while (!pending.empty()) {
    const Set* set = pending.back();
    pending.pop_back();
    if (set->kind() != SetKind::Prod) {
      factors_.push_back(set);
      continue;
    }
    const auto* product = static_cast<const SetProd*>(set);
    pending.push_back(product->right_.get());
    pending.push_back(product->left_.get());
  }
  return factors_;
}

int64_t SetProd::indexOf(const Tuple& tuple, int32_t offset) const {
  int64_t position = 0;
  for (const Set* factor : factors()) {
    const int64_t part = factor->indexOf(tuple, offset);
    if (part < 0) return -1;
    position = position * factor->count() + part;
    offset += factor->dim();
  }
  return position;
}

void SetProd::fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const {
  const std::vector<const Set*>& parts = factors();
  offset += dim_;
  for (size_t k = parts.size(); k-- > 0;) {
    const int64_t count = parts[k]->count();
    if (count <= 0)
      raise(ErrorKind::IndexError, "member position {} outside an empty set", position);
    offset -= parts[k]->dim();
    parts[k]->fillTuple(position % count, out, offset);
    position /= count;
  }
}

// The member's position in each factor as fillTuple finds it, up to the
// factor that holds the component.
const Elem* SetProd::storedComponent(int64_t position, int32_t component) const {
  const std::vector<const Set*>& parts = factors();
  int32_t offset = dim_;
  for (size_t k = parts.size(); k-- > 0;) {
    const int64_t count = parts[k]->count();
    offset -= parts[k]->dim();
    if (component >= offset) return parts[k]->storedComponent(position % count, component - offset);
    position /= count;
  }
  return nullptr;
}

uint32_t SetProd::componentKinds(int32_t component) const {
  for (const Set* factor : factors()) {
    if (component < factor->dim()) return count_ > 0 ? factor->componentKinds(component) : 0;
    component -= factor->dim();
  }
  return 0;
}

std::vector<uint32_t> SetProd::memberKinds() const {
  std::vector<uint32_t> kinds;
  kinds.reserve(static_cast<size_t>(dim_));
  for (const Set* factor : factors())
    for (int32_t c = 0; c < factor->dim(); ++c)
      kinds.push_back(count_ > 0 ? factor->componentKinds(c) : 0);
  return kinds;
}

bool SetProd::isWellFormed() const {
  if (dim_ < 2 || count_ < 0) return false;
  const std::vector<const Set*>& parts = factors();
  return std::all_of(parts.begin(), parts.end(), [](const Set* f) { return f->isWellFormed(); });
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
  const std::vector<const Set*>& parts = static_cast<const SetProd&>(set).factors();
  return std::all_of(parts.begin(), parts.end(),
                     [](const Set* f) { return f->kind() == SetKind::Range; });
}

MemberPositions::MemberPositions(const Set& set) {
  if (!hasComputedPositions(set)) return;
  const std::vector<const Set*> single{&set};
  const std::vector<const Set*>& parts =
      set.kind() == SetKind::Prod ? static_cast<const SetProd&>(set).factors() : single;
  for (const Set* part : parts) {
    const auto& range = static_cast<const SetRange&>(*part);
    axes_.push_back({range.start(), range.step(), range.count(), 0});
  }
  int64_t stride = 1;
  for (size_t k = axes_.size(); k-- > 0;) {
    axes_[k].stride = stride;
    stride *= axes_[k].count;
  }
}

namespace {

// Keys of more components are not looked at for a grid.
constexpr size_t kMaxGridDim = 16;

bool isGridNumber(double value) {
  return value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value);
}

}  // namespace

// The axes are guessed from where the keys' components first change: the
// last axis runs until another component changes, the axis before it for as
// many of those runs as pass until a component before it changes, and so
// on. The keys are then checked against the guess in order; the first that
// differs ends the grid after the last whole row before it.
MemberPositions MemberPositions::ofLeadingKeys(size_t count, size_t dim,
                                               const std::function<void(size_t, double*)>& keyAt) {
  MemberPositions grid;
  if (count == 0 || dim == 0 || dim > kMaxGridDim) return grid;
  double first[kMaxGridDim];
  double values[kMaxGridDim];
  keyAt(0, first);
  if (!std::all_of(first, first + dim, isGridNumber)) return grid;

  size_t firstChange[kMaxGridDim];
  std::fill(firstChange, firstChange + dim, count);
  for (size_t i = 1, unchanged = dim; i < count && unchanged > 0; ++i) {
    keyAt(i, values);
    for (size_t k = 0; k < dim; ++k) {
      if (firstChange[k] == count && values[k] != first[k]) {
        firstChange[k] = i;
        --unchanged;
      }
    }
  }
  // Axis k runs while the components before it stay as they start.
  grid.axes_.resize(dim);
  int64_t stride = 1;
  for (size_t k = dim; k-- > 0;) {
    const size_t runEnd = k == 0 ? count : *std::min_element(firstChange, firstChange + k);
    Axis& axis = grid.axes_[k];
    axis = {static_cast<int64_t>(first[k]), 1, static_cast<int64_t>(runEnd) / stride, stride};
    if (axis.count > 1) {
      keyAt(static_cast<size_t>(stride), values);
      const double step = values[k] - first[k];
      const double last = first[k] + step * static_cast<double>(axis.count - 1);
      if (step != 0 && isGridNumber(step) && isGridNumber(last))
        axis.step = static_cast<int64_t>(step);
      else
        axis.count = 1;
    }
    stride *= axis.count;
  }
  size_t inGrid = 0;
  for (; inGrid < static_cast<size_t>(stride); ++inGrid) {
    keyAt(inGrid, values);
    bool member = true;
    for (size_t k = 0; k < dim && member; ++k) {
      const Axis& axis = grid.axes_[k];
      const int64_t step = (static_cast<int64_t>(inGrid) / axis.stride) % axis.count;
      member = values[k] == static_cast<double>(axis.start + step * axis.step);
    }
    if (!member) break;
  }
  grid.axes_[0].count = static_cast<int64_t>(inGrid) / grid.axes_[0].stride;
  if (grid.axes_[0].count == 0) grid.axes_.clear();
  return grid;
}

// Members are whole numbers of 32 bits; -0.0 is the member 0, as it is in
// the hash index.
int64_t MemberPositions::axisPosition(const Axis& axis, double value) {
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) return -1;
  const auto whole = static_cast<int64_t>(value);
  if (static_cast<double>(whole) != value) return -1;
  const int64_t distance = whole - axis.start;
  // Most axes step by one: no division then.
  if (axis.step != 1 && distance % axis.step != 0) return -1;
  const int64_t position = axis.step == 1 ? distance : distance / axis.step;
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

}  // namespace core
