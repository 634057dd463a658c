// core::NameTable: the file names of one kind of record for one write, kept
// in chunks of text and looked up by the record's index; and
// core::RecordOrder, the records of a model in name order, gathered once.
//
//   RecordOrder order(model);
//   NameTable columns = mpsColumnTable(order.variables);
//   out.put(columns[var.index()]);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "algebra/Cons.h"
#include "algebra/RecordMap.h"
#include "algebra/Var.h"
#include "values/ChunkPool.h"
#include "values/PagedArray.h"

namespace core {

using VariableOrder = RecordMap<Var>::Ordered;
using ConstraintOrder = RecordMap<Cons>::Ordered;

// Views of the store's maps: valid while no record is added.
struct RecordOrder {
  explicit RecordOrder(const FlatModel& model);
  VariableOrder variables;
  ConstraintOrder constraints;
};

class NameTable {
 public:
  // A table for records numbered 0..count-1, filled by `assignUnique`.
  explicit NameTable(size_t count = 0);

  // The name of the record with that index (empty when none was given).
  std::string_view operator[](size_t index) const { return text(spans_[index]); }
  size_t size() const { return count_; }

  // Makes `name` taken without giving it to a record (at most a few names).
  void reserve(std::string_view name);

  // Gives record `index` (LogicError outside 0..size-1, the numbering the
  // writers rely on) the name `name`, or, when a record already has that
  // name, the name followed by "@@" and the index as often as needed.
  void assignUnique(int32_t index, std::string_view name);

 private:
  // Names lie in chunks of kChunkBytes (pages of chunk_pool), none crossing
  // from one chunk into the next; a name's start counts bytes over the
  // chunks. A name too long for a chunk is kept on its own in longNames_
  // (length kLongName, start its place there).
  static constexpr uint32_t kChunkBits = 16;
  static constexpr size_t kChunkBytes = size_t{1} << kChunkBits;
  static_assert(kChunkBytes == chunk_pool::kPageBytes);
  static constexpr uint32_t kLongName = ~uint32_t{0};
  struct Span {
    uint32_t start = 0;
    uint32_t length = 0;
  };

  // The slot that holds `name`, or the empty slot where it would go; `tag`
  // receives the bits of the name's hash that the slot keeps beside the index.
  size_t slotOf(std::string_view name, uint32_t& tag) const;
  const Span& spanAt(size_t position) const {
    return position < count_ ? spans_[position] : reservedSpans_[position - count_];
  }
  std::string_view text(const Span& span) const {
    if (span.length == kLongName) return longNames_[span.start];
    return {chunks_[span.start >> kChunkBits].get() + (span.start & (kChunkBytes - 1)),
            span.length};
  }
  // Copies the name into the text and answers where it lies.
  Span store(std::string_view name);
  // Gives `position` the name in slot `slot` (empty until now).
  void enter(size_t position, size_t slot, uint32_t tag, std::string_view name);

  size_t count_;
  struct GivePage {
    void operator()(char* page) const noexcept { chunk_pool::givePage(page); }
  };
  std::vector<std::unique_ptr<char, GivePage>> chunks_;
  size_t chunkUsed_ = kChunkBytes;  // bytes used in the last chunk
  std::vector<std::string> longNames_;
  PagedArray<Span> spans_;
  std::vector<Span> reservedSpans_;  // names taken by reserve(), past count_
  // Open addressing over record indices + 1 (0: an empty slot) in the low
  // indexBits_ bits, and above them a few bits of the name's hash, so that
  // most probes that meet another name need not read its text.
  uint32_t indexBits_;
  PagedArray<uint32_t> slots_;
  std::string scratch_;  // a name with collision suffixes, while it is made
};

}  // namespace core
