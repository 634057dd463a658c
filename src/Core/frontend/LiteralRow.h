// core::LiteralRow: the cells of one row of a data section, in the order the
// grammar appended them. A data section has a row per line, a million lines
// at times, so the first cells are kept in the row itself and only the cells
// past them take an array of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace core {

// One literal of a data row: none, a number, a string, or a handle that no
// part of the system creates.
using LiteralValue = std::variant<std::monostate, double, std::string, std::shared_ptr<void>>;

class LiteralRow {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const LiteralValue& operator[](size_t i) const {
    return i < kInline ? first_[i] : more_[i - kInline];
  }
  LiteralValue& operator[](size_t i) { return i < kInline ? first_[i] : more_[i - kInline]; }
  const LiteralValue& front() const { return first_[0]; }

  void emplace_back(double number) { slot() = number; }
  void emplace_back(std::string&& text) { slot() = std::move(text); }

 private:
  // Key and value: the cells of most rows.
  static constexpr size_t kInline = 2;

  LiteralValue& slot() {
    const size_t at = size_++;
    if (at < kInline) return first_[at];
    return more_.emplace_back();
  }

  std::array<LiteralValue, kInline> first_;
  std::vector<LiteralValue> more_;
  uint32_t size_ = 0;
};

}  // namespace core
