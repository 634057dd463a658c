// qarn::Tuple: the index key of a model entity; its cells are ints, doubles
// or texts. Copies share one key.
//
//   qarn::Tuple key(std::vector<qarn::Tuple::Cell>{2, std::string("a")});
//   qarn::Variable x2a = model.getVariable("x").get(key);
//   std::get<int>(key.get(0));   // 2
//   key.toString();              // ([2, "a"])
//
// Throws qarn::Exception with the kinds named below, and std::out_of_range
// for a position outside the tuple.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "qarn/Exception.h"

namespace core {
class Tuple;
}

namespace qarn {

template <typename Handle, typename Record>
class EntityHandle;
class Variable;

class Tuple {
 public:
  using Cell = std::variant<int, double, std::string>;

  // `size` empty cells.
  explicit Tuple(std::size_t size);
  explicit Tuple(const std::vector<int>& numbers);
  explicit Tuple(const std::vector<Cell>& cells);

  // Replaces cell `index`; std::out_of_range outside the tuple. A valueless
  // cell changes nothing.
  void set(int index, const Cell& value);
  // A whole number within int's range reads back as int, any other number as
  // double. std::out_of_range outside the tuple; TypeError for an empty cell.
  Cell get(int index) const;
  std::size_t getSize() const;
  bool empty() const;
  bool equal(const Tuple& other) const;
  // 0 equal, -1/1 by size or by the first differing cell.
  int compare(const Tuple& other) const;
  // "(" + the cells (in brackets when more than one) + ")"; "(none)" when empty.
  std::string toString() const;

 private:
  template <typename Handle, typename Record>
  friend class EntityHandle;
  friend class Variable;

  explicit Tuple(std::shared_ptr<core::Tuple> tuple);

  std::shared_ptr<core::Tuple> tuple_;
};

}  // namespace qarn
