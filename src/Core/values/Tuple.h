// core::Tuple: an ordered sequence of shared elements; keys, members and patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Forward.h"
#include "values/NumberDigits.h"

namespace core {

class Tuple {
 public:
  Tuple() {}
  // n fresh None elements, each its own object.
  explicit Tuple(size_t count);
  // n copies of `fill` (which may be empty, for slots filled right after).
  Tuple(size_t count, const ElemPtr& fill);
  // One Number element per integer.
  explicit Tuple(const std::vector<int>& numbers);
  explicit Tuple(const std::vector<ElemPtr>& elems);
  // Shares the other tuple's elements.
  Tuple(const Tuple& other);
  Tuple(Tuple&& other) noexcept;
  Tuple& operator=(const Tuple& other);
  Tuple& operator=(Tuple&& other) noexcept;
  ~Tuple();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Element i, or an empty pointer outside the tuple.
  ElemPtr get(int32_t i) const;
  // Replaces element i; std::out_of_range outside the tuple.
  void set(int32_t i, ElemPtr elem);
  // Unchecked access for loops over 0..size()-1.
  const ElemPtr& operator[](size_t i) const { return data()[i]; }
  std::span<const ElemPtr> elems() const { return {data(), size_}; }
  void push_back(ElemPtr elem);

  // Refilling a tuple that an iterator reuses for each member (0 <= i < size()).
  // Element i becomes a Number: changed in place when this tuple alone holds
  // a Number there, else a new or shared element (sharedNumberElem), so that
  // no holder of the old one sees a change.
  void setNumber(size_t i, double value);
  // Element i takes `source`'s value: numbers as setNumber, other kinds by
  // sharing `source` (elements are not changed once shared).
  void setFrom(size_t i, const ElemPtr& source);
  // Components of -0 become the shared 0, as a key holds them (-0 and 0 are one key).
  void dropZeroSigns();
  void reserve(size_t n);

  bool equals(const Tuple& other) const;
  int compare(const Tuple& other) const;
  // This tuple's elements then the other's, each deep-copied.
  Tuple concat(const Tuple& other) const;
  // Bracket mode 1 always brackets; mode 0 only tuples of two or more elements.
  std::string toString(int32_t bracketMode, bool quote) const;
  // Appends toString's text to `out`, numbers in `digits`.
  void appendText(std::string& out, int32_t bracketMode, bool quote,
                  NumberDigits digits = NumberDigits::Printed) const;
  uint32_t hash() const;

 private:
  // Up to kInline elements are held in place (most keys have one or two
  // components); longer tuples keep them in a block of their own, which
  // copies share until one of them changes (the block counts its holders).
  static constexpr uint32_t kInline = 2;

  bool onHeap() const { return capacity_ > kInline; }
  const ElemPtr* data() const { return onHeap() ? heap_ : inline_; }
  // The elements for writing: a block shared with other tuples is copied first.
  ElemPtr* ownData();
  // Room for at least n elements in a block of this tuple's own.
  void grow(size_t n);
  // Moves or copies the elements into a new block of `capacity` elements.
  void relocate(uint32_t capacity);
  void destroy();
  // Takes other's elements into this empty tuple; other is left empty.
  void takeFrom(Tuple& other) noexcept;

  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
  union {
    ElemPtr inline_[kInline];
    ElemPtr* heap_;
  };
};

// Tuple::hash of a tuple of these numbers, without the tuple.
uint32_t hashNumberTuple(const double* values, size_t count);

TuplePtr makeTuple(const Tuple& tuple);
// Concatenation of two possibly empty shared tuples (see Tuple::concat).
TuplePtr concatTuples(const TuplePtr& a, const TuplePtr& b);

}  // namespace core
