// core::RepeatedKeys: the rows of a table dropped because their key was
// given before, and the warnings that tell them. The first is always told,
// whatever the warning gate says: a value dropped without a word is data
// lost unseen. The others are counted and told at the end, unless the gate
// lets each through.
//
//   RepeatedKeys repeats(warnings, [](size_t row) { return fmt::format("row {}", row + 1); });
//   if (givenBefore(key)) repeats.drop(key, row);
//   repeats.finish();  // "Warning: N more duplicate key(s) discarded; ..."
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

class RepeatedKeys {
 public:
  // Names row `row` (counted from 0) of the keys' source, as in "data row 3
  // in file: d.csv".
  using RowPlace = std::function<std::string(size_t row)>;

  // Warnings go through `warnings`; none is printed when it is null.
  RepeatedKeys(WarningSink* warnings, RowPlace place)
      : warnings_(warnings), place_(std::move(place)) {}

  // Drops row `row`, whose key was given before: the key's only component,
  // or the key itself.
  void drop(const Elem& key, size_t row);
  void drop(const Tuple& key, size_t row);
  // The rows dropped, rising.
  const std::vector<size_t>& rows() const { return rows_; }
  bool isDropped(size_t row) const { return std::binary_search(rows_.begin(), rows_.end(), row); }
  // Tells how many rows were dropped without a warning of their own.
  void finish();
  // The place of row `row`, for other messages about it.
  std::string place(size_t row) const { return place_(row); }

 private:
  // Records the row; answers whether its warning is printed now.
  bool record(size_t row);
  void tell(const std::string& memberWarning, size_t row);

  WarningSink* warnings_;
  RowPlace place_;
  std::vector<size_t> rows_;
  size_t told_ = 0;
};

}  // namespace core
