// Operations shared by every kind of set: iterator equality, member access and text.
#include "sets/Set.h"

#include <array>
#include <bit>
#include <string_view>

#include <fmt/format.h>

#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/InterruptScope.h"
#include "values/TextSink.h"
#include "values/Tuple.h"

namespace core {

// Supplies what the kinds of set share on top of their own position-based methods. A loop advances
// a begin iterator until it compares equal to an end iterator, whose position starts at the end of
// the range, and reads members through peek or current on the way. peek keeps one tuple and has
// fillCurrent write into it; the fillCurrent here falls back on current, and a kind may override
// it to do without that extra tuple.
bool SetIterator::operator==(const SetIterator& other) const {
  if (kind_ != other.kind_ || position_ != other.position_ || set_ != other.set_) return false;
  if (begin_ != other.begin_ || end_ != other.end_) return true;
  if (!pattern_ && !other.pattern_) return true;
  return pattern_ && other.pattern_ && pattern_->equals(*other.pattern_);
}

const TuplePtr& SetIterator::peek() {
  // Every walk over a set's members passes here.
  checkStatementInterrupt();
  const auto dim = static_cast<size_t>(set_->dim());
  bool refill = false;
  // A use count above 1 means a caller kept the tuple, so it is left alone and a new one is
  // filled.
  if (!scratch_ || scratch_.use_count() != 1 || scratch_->size() != dim) {
    scratch_ = makePooled<Tuple>(dim, sharedNoneElem());
    refill = true;
  }
  // Letting the tuple go on failure makes the next call start with a new one and with refill set.
  if (!fillCurrent(*scratch_, 0, refill)) scratch_.reset();
  return scratch_;
}

bool SetIterator::fillCurrent(Tuple& out, size_t offset, bool) {
  TuplePtr member = current();
  if (!member) return false;
  for (size_t i = 0; i < member->size() && offset + i < out.size(); ++i)
    out.setFrom(offset + i, (*member)[i]);
  return true;
}

TuplePtr Set::memberAt(int64_t position) const {
  auto member = makePooled<Tuple>(static_cast<size_t>(dim_));
  fillTuple(position, member, 0);
  return member;
}

TuplePtr differingMember(const Set& set, const Tuple& key, int64_t position) {
  for (int32_t i = 0; i < set.dim(); ++i) {
    const Elem& part = *key[static_cast<size_t>(i)];
    if (!part.isNumber()) continue;  // texts are found only by themselves
    const Elem* held = set.storedComponent(position, i);
    // Bits are compared because -0 and 0 are equal as numbers: key -0 against a held 0 differs in
    // the sign bit, so the member is returned.
    if (held &&
        std::bit_cast<uint64_t>(held->asNumber()) != std::bit_cast<uint64_t>(part.asNumber()))
      return set.memberAt(position);
  }
  return {};
}

bool kindsConflict(uint32_t kinds, uint32_t others) {
  // Kinds are bits: 1 against 2 conflicts, but 3 against 1 does not, since 3 has two bits set. A
  // set without members has 0 and conflicts with nothing.
  return kinds != others && std::has_single_bit(kinds) && std::has_single_bit(others);
}

std::vector<uint32_t> Set::memberKinds() const {
  std::vector<uint32_t> kinds;
  kinds.reserve(static_cast<size_t>(dim()));
  for (int32_t i = 0; i < dim(); ++i) kinds.push_back(componentKinds(i));
  return kinds;
}

bool refusesKind(const Set& set, int32_t component, ElemKind kind) {
  return kindsConflict(set.componentKinds(component), kindBit(kind));
}

namespace {

std::string_view setKindName(SetKind kind) {
  static constexpr std::array<std::string_view, 7> kNames = {"",     "Empty",   "Pseudo", "List",
                                                             "Range", "Product", "Multi"};
  // SetKind starts at 1, so slot 0 is blank; a code outside the table also gives an empty name.
  auto code = static_cast<size_t>(kind);
  return code < kNames.size() ? kNames[code] : "";
}

}  // namespace

std::string Set::toString(int32_t mode) const {
  TextSink sink;
  writeText(sink, mode);
  return sink.take();
}

void Set::writeText(TextSink& sink, int32_t mode) const {
  const bool debug = mode == 1;
  sink += debug ? fmt::format("{}: |{}|{{", setKindName(kind_), dim_) : "{";
  int64_t shown = 0;
  SetIteratorPtr it = begin(TuplePtr{});
  SetIteratorPtr stop = end(TuplePtr{});
  for (; !(*it == *stop); it->next()) {
    TuplePtr member = it->current();
    if (!member) break;
    if (shown > 0) sink += ", ";
    sink += member->toString(0, debug);
    if (!debug && ++shown == 5) {
      sink += "...";
      break;
    }
    if (debug) ++shown;
  }
  sink += "}";
}

}  // namespace core
