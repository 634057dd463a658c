// core::Tuple: an ordered vector of shared elements; keys, members and patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

class Tuple {
 public:
  Tuple() = default;
  // n fresh None elements, each its own object.
  explicit Tuple(size_t count);
  // One Number element per integer.
  explicit Tuple(const std::vector<int>& numbers);
  explicit Tuple(std::vector<ElemPtr> elems) : elems_(std::move(elems)) {}
  // Shares the other tuple's elements.
  Tuple(const Tuple& other) = default;
  Tuple& operator=(const Tuple& other) = default;

  size_t size() const { return elems_.size(); }
  bool empty() const { return elems_.empty(); }
  // Element i, or an empty pointer outside the tuple.
  ElemPtr get(int32_t i) const;
  // Replaces element i; std::out_of_range outside the tuple.
  void set(int32_t i, ElemPtr elem);
  // Unchecked access for loops over 0..size()-1.
  const ElemPtr& operator[](size_t i) const { return elems_[i]; }
  const std::vector<ElemPtr>& elems() const { return elems_; }
  void push_back(ElemPtr elem) { elems_.push_back(std::move(elem)); }

  // Refilling a tuple that an iterator reuses for each member (0 <= i < size()).
  // Element i becomes a Number: changed in place when this tuple alone holds
  // a Number there, else a new or shared element (sharedNumberElem), so that
  // no holder of the old one sees a change.
  void setNumber(size_t i, double value);
  // Element i takes `source`'s value: numbers as setNumber, other kinds by
  // sharing `source` (elements are not changed once shared).
  void setFrom(size_t i, const ElemPtr& source);
  void reserve(size_t n) { elems_.reserve(n); }

  bool equals(const Tuple& other) const;
  int compare(const Tuple& other) const;
  // This tuple's elements then the other's, each deep-copied.
  Tuple concat(const Tuple& other) const;
  // Bracket mode 1 always brackets; mode 0 only tuples of two or more elements.
  std::string toString(int32_t bracketMode, bool quote) const;
  // Appends toString's text to `out`.
  void appendText(std::string& out, int32_t bracketMode, bool quote) const;
  uint32_t hash() const;

 private:
  std::vector<ElemPtr> elems_;
};

TuplePtr makeTuple(const Tuple& tuple);
// Concatenation of two possibly empty shared tuples (see Tuple::concat).
TuplePtr concatTuples(const TuplePtr& a, const TuplePtr& b);

}  // namespace core
