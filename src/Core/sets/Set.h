// The set family: a finite ordered collection of tuples of one dimension,
// iterated through pattern-restricted iterators. Sets never change once built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

class TextSink;
enum class ElemKind : int32_t;

enum class SetKind : int32_t { Empty = 1, Pseudo = 2, List = 3, Range = 4, Prod = 5, Multi = 6 };

// The header every set carries.
class SetHead {
 public:
  int32_t dim() const { return dim_; }
  int64_t count() const { return count_; }
  SetKind kind() const { return kind_; }

 protected:
  SetHead(int32_t dim, int64_t count, SetKind kind) : dim_(dim), count_(count), kind_(kind) {}

  int32_t dim_;
  int64_t count_;
  SetKind kind_;
};

using SetIteratorPtr = std::unique_ptr<SetIterator>;

class Set : public SetHead {
 public:
  virtual ~Set() = default;

  // Position of the member equal to tuple's components [offset, offset + dim), or -1.
  virtual int64_t indexOf(const Tuple& tuple, int32_t offset) const = 0;
  int64_t indexOf(const TuplePtr& tuple, int32_t offset) const { return indexOf(*tuple, offset); }
  // Writes the member at `position` into out's components [offset, offset + dim).
  virtual void fillTuple(int64_t position, const TuplePtr& out, int32_t offset) const = 0;
  // The element the set holds as `component` of the member at `position`
  // (0 <= component < dim); null where members are computed, not held
  // (ranges: whole numbers, found only by themselves).
  virtual const Elem* storedComponent(int64_t /*position*/, int32_t /*component*/) const {
    return nullptr;
  }
  virtual bool isWellFormed() const = 0;
  // The kinds of element the members hold as `component` (0 <= component <
  // dim), one kindBit each; none for a set without members.
  virtual uint32_t componentKinds(int32_t component) const = 0;
  // componentKinds of every component, in order.
  virtual std::vector<uint32_t> memberKinds() const;

  // Iterators over the members selected by `pattern` (Name components are free).
  SetIteratorPtr begin(const TuplePtr& pattern) const { return makeBegin(pattern, 0); }
  SetIteratorPtr end(const TuplePtr& pattern) const { return makeEnd(pattern, 0); }
  virtual SetIteratorPtr makeBegin(const TuplePtr& pattern, int32_t offset) const = 0;
  virtual SetIteratorPtr makeEnd(const TuplePtr& pattern, int32_t offset) const = 0;

  // A new tuple holding the member at `position` (0 <= position < count).
  TuplePtr memberAt(int64_t position) const;
  // Mode 1: "Kind: |dim|{...}" debug form; any other mode: "{a, b, ...}" display form.
  std::string toString(int32_t mode) const;
  // Writes the text of toString to `sink` member by member.
  void writeText(TextSink& sink, int32_t mode) const;

 protected:
  Set(int32_t dim, int64_t count, SetKind kind) : SetHead(dim, count, kind) {}
};

class SetIterator {
 public:
  virtual ~SetIterator() = default;

  virtual void next() = 0;
  // A new tuple with copies of the current member's elements; empty where the kind says so.
  virtual TuplePtr current() = 0;
  virtual void reset() = 0;
  virtual TuplePtr currentOrNull() { return {}; }

  // The current member, in a tuple this iterator keeps and refills on each
  // call: read it before the next call. A caller may keep the tuple or its
  // elements; a kept tuple or element is never refilled, the next call takes
  // a new one. Empty where current() would be. A Ctrl-C stops the statement
  // here (checkStatementInterrupt).
  const TuplePtr& peek();
  // Writes the current member into out's components [offset, offset + dim)
  // and answers false where current() would be empty. `refill` is set when
  // `out` is not the tuple of the previous call, so parts of the member that
  // have not changed since then must be written too.
  virtual bool fillCurrent(Tuple& out, size_t offset, bool refill);

  SetKind kind() const { return kind_; }
  int64_t position() const { return position_; }
  const Set* set() const { return set_; }
  const TuplePtr& pattern() const { return pattern_; }
  int64_t rangeBegin() const { return begin_; }
  int64_t rangeEnd() const { return end_; }

  // Begin/end iterators of one loop compare equal when the loop is done.
  bool operator==(const SetIterator& other) const;

 protected:
  SetIterator(const Set* set, TuplePtr pattern, int64_t begin, int64_t end, bool atEnd)
      : kind_(set->kind()),
        position_(atEnd ? end : begin),
        set_(set),
        pattern_(std::move(pattern)),
        begin_(begin),
        end_(end) {}

  SetKind kind_;
  int64_t position_;
  const Set* set_;
  TuplePtr pattern_;
  int64_t begin_;
  int64_t end_;

 private:
  TuplePtr scratch_;  // the tuple peek() refills
};

// The member at `position` when `key` was found as it but is not it bit for
// bit (-0 for 0). A key matched so is stored under the member, where lookups
// by the member find it. Null when the key is the member itself.
TuplePtr differingMember(const Set& set, const Tuple& key, int64_t position);

// Whether two groups of elements, given by the kinds they hold (kindBit),
// are of one kind each and of different kinds. A key or set of one kind
// cannot meet a set of another at a component; a set holding numbers and
// texts (a column of codes) meets every key and set, one of a kind it does
// not hold simply finding no member.
bool kindsConflict(uint32_t kinds, uint32_t others);
// kindsConflict for a key component of `kind` looked up in `set`.
bool refusesKind(const Set& set, int32_t component, ElemKind kind);

// Visits every member selected by `pattern`, in order; `visit` gets the
// iterator's current tuple (SetIterator::peek), which it may keep. Iteration
// also stops at an empty current tuple.
template <typename Visit>
void forEachMember(const Set& set, const TuplePtr& pattern, Visit&& visit) {
  SetIteratorPtr it = set.begin(pattern);
  SetIteratorPtr stop = set.end(pattern);
  for (; !(*it == *stop); it->next()) {
    const TuplePtr& member = it->peek();
    if (!member) break;
    visit(member);
  }
}

}  // namespace core
