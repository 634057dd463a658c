// core::NameTable: the file names of one kind of record for one write, kept
// in one block of text and looked up by the record's index; and
// core::RecordOrder, the records of a model in name order, gathered once.
//
//   RecordOrder order(model);
//   NameTable columns = mpsColumnTable(order.variables);
//   out.put(columns[var.index()]);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

struct RecordOrder {
  explicit RecordOrder(const FlatModel& model);
  std::vector<const Var*> variables;
  std::vector<const Cons*> constraints;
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
  struct Span {
    size_t start = 0;
    size_t length = 0;
  };

  // The slot that holds `name`, or the empty slot where it would go.
  size_t slotOf(std::string_view name) const;
  std::string_view text(const Span& span) const {
    return std::string_view(text_.data() + span.start, span.length);
  }
  // Enters the text from `start` to the end as the name of span `position`,
  // unless that name is taken; answers whether it was entered.
  bool enter(size_t position, size_t start);

  size_t count_;
  std::string text_;
  std::vector<Span> spans_;
  // Open addressing over record indices + 1 (0: an empty slot).
  std::vector<uint32_t> slots_;
};

}  // namespace core
