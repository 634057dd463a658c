// Per-write name tables: the names in chunks of text, spans by record index,
// and an open-addressing set of the names given so far.
#include "writers/NameTable.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <functional>

#include "algebra/FlatModel.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

// Gives each record a name no other entry of the table holds. Both reserve and assignUnique probe
// with slotOf, and a free slot goes to enter, which stores the text, then its span, then the slot
// entry. Nothing is removed or rehashed, so the slot count fixed at construction must cover every
// record plus the reserved names counted here.
constexpr size_t kReservedNames = 8;
// Index bits of a slot while the table holds fewer names than this allows;
// the other bits keep part of the name's hash.
constexpr uint32_t kTaggedIndexBits = 26;

}  // namespace

RecordOrder::RecordOrder(const FlatModel& model)
    : variables(model.variables().inNameOrder()),
      constraints(model.constraints().inNameOrder()) {}

// At least twice as many slots as expected names keeps empty ones to end each probe: 100 records
// give 216, rounded up to 256. The power of two lets slotOf wrap with a mask.
NameTable::NameTable(size_t count)
    : count_(count),
      spans_(count, Span{}),
      indexBits_(count + kReservedNames < (size_t{1} << kTaggedIndexBits) ? kTaggedIndexBits : 32),
      slots_(std::bit_ceil(2 * (count + kReservedNames)), 0) {}

size_t NameTable::slotOf(std::string_view name, uint32_t& tag) const {
  const size_t hash = std::hash<std::string_view>{}(name);
  const uint32_t indexMask = indexBits_ == 32 ? ~uint32_t{0} : (uint32_t{1} << indexBits_) - 1;
  // The tag takes the hash's top 6 bits, while probing starts from its low bits, so names that
  // share a slot can still differ in tag. With 32 index bits no room is left and every occupied
  // slot's text is compared.
  tag = indexBits_ == 32 ? 0 : static_cast<uint32_t>(hash >> (64 - (32 - indexBits_))) << indexBits_;
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots_[slot];
    if (entry == 0) return slot;
    if ((entry & ~indexMask) == tag && text(spanAt((entry & indexMask) - 1)) == name) return slot;
  }
}

NameTable::Span NameTable::store(std::string_view name) {
  if (name.size() > kChunkBytes / 4) {
    longNames_.emplace_back(name);
    return Span{static_cast<uint32_t>(longNames_.size() - 1), kLongName};
  }
  if (kChunkBytes - chunkUsed_ < name.size()) {
    // Starts are 32-bit: 65536 chunks of 65536 bytes use up their range.
    if (chunks_.size() >= (size_t{1} << (32 - kChunkBits)))
      raise(ErrorKind::RuntimeError, "too many names for one file");
    chunks_.emplace_back(static_cast<char*>(chunk_pool::takePage()));
    chunkUsed_ = 0;
  }
  std::memcpy(chunks_.back().get() + chunkUsed_, name.data(), name.size());
  const Span span{static_cast<uint32_t>(((chunks_.size() - 1) << kChunkBits) | chunkUsed_),
                  static_cast<uint32_t>(name.size())};
  chunkUsed_ += name.size();
  return span;
}

void NameTable::enter(size_t position, size_t slot, uint32_t tag, std::string_view name) {
  const Span span = store(name);
  if (position < count_)
    spans_[position] = span;
  else
    reservedSpans_.push_back(span);
  // Position 0 is stored as 1, since 0 marks an empty slot.
  slots_[slot] = static_cast<uint32_t>(position + 1) | tag;
}

void NameTable::reserve(std::string_view name) {
  uint32_t tag = 0;
  const size_t slot = slotOf(name, tag);
  if (slots_[slot] != 0) return;
  enter(count_ + reservedSpans_.size(), slot, tag, name);
}

void NameTable::assignUnique(int32_t index, std::string_view name) {
  checkStatementInterrupt();  // the MPS and LP writers name every record here
  const size_t position = tablePosition(index, count_);
  uint32_t tag = 0;
  size_t slot = slotOf(name, tag);
  if (slots_[slot] == 0) {
    enter(position, slot, tag, name);
    return;
  }
  scratch_.assign(name);
  char suffix[16] = {'@', '@'};
  const char* end = std::to_chars(suffix + 2, suffix + sizeof suffix, index).ptr;
  // If "x" is taken, index 7 tries "x@@7", then "x@@7@@7". Each try needs a new slot and tag.
  do {
    scratch_.append(suffix, static_cast<size_t>(end - suffix));
    slot = slotOf(scratch_, tag);
  } while (slots_[slot] != 0);
  enter(position, slot, tag, scratch_);
}

}  // namespace core
