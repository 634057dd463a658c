// Per-write name tables: one block of text, spans by record index, and an
// open-addressing set of the names given so far.
#include "writers/NameTable.h"

#include <bit>
#include <charconv>
#include <functional>

#include "algebra/FlatModel.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

constexpr size_t kReservedNames = 8;

}  // namespace

RecordOrder::RecordOrder(const FlatModel& model) {
  variables.reserve(model.variables().size());
  for (const auto& [name, var] : model.variables()) variables.push_back(var.get());
  constraints.reserve(model.constraints().size());
  for (const auto& [name, cons] : model.constraints()) constraints.push_back(cons.get());
}

NameTable::NameTable(size_t count)
    : count_(count), spans_(count), slots_(std::bit_ceil(2 * (count + kReservedNames)), 0) {}

size_t NameTable::slotOf(std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  for (size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots_[slot];
    if (entry == 0 || text(spans_[entry - 1]) == name) return slot;
  }
}

bool NameTable::enter(size_t position, size_t start) {
  const Span span{start, text_.size() - start};
  const size_t slot = slotOf(text(span));
  if (slots_[slot] != 0) return false;
  slots_[slot] = static_cast<uint32_t>(position + 1);
  spans_[position] = span;
  return true;
}

void NameTable::reserve(std::string_view name) {
  spans_.emplace_back();
  const size_t start = text_.size();
  text_.append(name);
  if (!enter(spans_.size() - 1, start)) text_.resize(start);
}

void NameTable::assignUnique(int32_t index, std::string_view name) {
  const size_t position = tablePosition(index, count_);
  const size_t start = text_.size();
  text_.append(name);
  while (!enter(position, start)) {
    char suffix[16] = {'@', '@'};
    char* end = std::to_chars(suffix + 2, suffix + sizeof suffix, index).ptr;
    text_.append(suffix, static_cast<size_t>(end - suffix));
  }
}

}  // namespace core
