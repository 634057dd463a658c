// qarn::Tuple over a shared core tuple: cells in and out as ints, doubles and texts.
#include "qarn/Tuple.h"

#include <climits>
#include <cmath>
#include <stdexcept>

#include "values/Elem.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace qarn {

namespace {

// An int is widened to double, so 2 and 2.0 are stored alike and both read back as int 2.
core::ElemPtr elemOf(const Tuple::Cell& value) {
  if (const int* number = std::get_if<int>(&value))
    return core::makeElem(static_cast<double>(*number));
  if (const double* number = std::get_if<double>(&value)) return core::makeElem(*number);
  // std::get would throw std::bad_variant_access on a valueless cell; set() filters those out
  // first.
  return core::makeElem(std::get<std::string>(value));
}

// Whole numbers that int can hold come back as int; the rest stay double.
Tuple::Cell cellOf(double number) {
  // The range test must precede the cast, since converting an out-of-range double to int is
  // undefined. 3.0 becomes int 3, while 2.5 and 3e9 stay double; NaN fails the equality and
  // infinity fails the range.
  if (std::trunc(number) == number && number >= INT_MIN && number <= INT_MAX)
    return static_cast<int>(number);
  return number;
}

}  // namespace

Tuple::Tuple(std::size_t size) : tuple_(std::make_shared<core::Tuple>(size)) {}

Tuple::Tuple(const std::vector<int>& numbers) : tuple_(std::make_shared<core::Tuple>(numbers)) {}

// The slots are created first and then filled through set(), so a valueless cell leaves its slot
// empty.
Tuple::Tuple(const std::vector<Cell>& cells) : Tuple(cells.size()) {
  for (std::size_t i = 0; i < cells.size(); ++i) set(static_cast<int>(i), cells[i]);
}

// Shares the given core tuple without copying, so a later set() is seen by its other holders.
Tuple::Tuple(std::shared_ptr<core::Tuple> tuple) : tuple_(std::move(tuple)) {}

void Tuple::set(int index, const Cell& value) {
  if (value.valueless_by_exception()) return;
  tuple_->set(index, elemOf(value));
}

Tuple::Cell Tuple::get(int index) const {
  core::ElemPtr elem = tuple_->get(index);
  // A null element means the position lies outside the tuple; an empty cell yields an element that
  // is neither number nor string and reaches the TypeError below.
  if (!elem) throw std::out_of_range("tuple index out of range");
  if (elem->isNumber()) return cellOf(elem->asNumber());
  if (elem->isString()) return elem->asString();
  core::raise(core::ErrorKind::TypeError, "the value of this index is empty");
}

std::size_t Tuple::getSize() const { return tuple_->size(); }
bool Tuple::empty() const { return tuple_->empty(); }
bool Tuple::equal(const Tuple& other) const { return tuple_->equals(*other.tuple_); }
int Tuple::compare(const Tuple& other) const { return tuple_->compare(*other.tuple_); }

std::string Tuple::toString() const {
  const std::string cells = tuple_->toString(2, true);
  // Only the outer parentheses and the word "none" are added here; the brackets around several
  // cells are already in the core text.
  return "(" + (cells.empty() ? std::string("none") : cells) + ")";
}

}  // namespace qarn
