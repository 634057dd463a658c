// Tuples: construction, comparison, text and hash.
#include "values/Tuple.h"

#include <stdexcept>

#include "values/Elem.h"

namespace core {

Tuple::Tuple(size_t count) {
  elems_.reserve(count);
  for (size_t i = 0; i < count; ++i) elems_.push_back(std::make_shared<Elem>());
}

Tuple::Tuple(const std::vector<int>& numbers) {
  elems_.reserve(numbers.size());
  for (int n : numbers) elems_.push_back(makeElem(static_cast<double>(n)));
}

ElemPtr Tuple::get(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= elems_.size()) return {};
  return elems_[static_cast<size_t>(i)];
}

void Tuple::set(int32_t i, ElemPtr elem) {
  if (i < 0 || static_cast<size_t>(i) >= elems_.size())
    throw std::out_of_range("Tuple::set: index out of range");
  elems_[static_cast<size_t>(i)] = std::move(elem);
}

void Tuple::setNumber(size_t i, double value) {
  ElemPtr& elem = elems_[i];
  if (elem && elem.use_count() == 1 && elem->isNumber())
    elem->asNumber() = value;
  else
    elem = sharedNumberElem(value);
}

void Tuple::setFrom(size_t i, const ElemPtr& source) {
  if (source->isNumber())
    setNumber(i, source->asNumber());
  else
    elems_[i] = source;
}

bool Tuple::equals(const Tuple& other) const {
  if (this == &other) return true;
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (compareElems(*elems_[i], *other.elems_[i]) != 0) return false;
  return true;
}

int Tuple::compare(const Tuple& other) const {
  if (this == &other) return 0;
  if (size() != other.size()) return size() < other.size() ? -1 : 1;
  for (size_t i = 0; i < size(); ++i)
    if (int c = compareElems(*elems_[i], *other.elems_[i]); c != 0) return c;
  return 0;
}

Tuple Tuple::concat(const Tuple& other) const {
  std::vector<ElemPtr> joined;
  joined.reserve(size() + other.size());
  for (const auto& e : elems_) joined.push_back(makeElem(*e));
  for (const auto& e : other.elems_) joined.push_back(makeElem(*e));
  return Tuple(std::move(joined));
}

std::string Tuple::toString(int32_t bracketMode, bool quote) const {
  std::string text;
  appendText(text, bracketMode, quote);
  return text;
}

void Tuple::appendText(std::string& out, int32_t bracketMode, bool quote) const {
  if (elems_.empty()) return;
  const bool brackets = bracketMode == 1 || elems_.size() > 1;
  if (brackets) out += '[';
  for (size_t i = 0; i < elems_.size(); ++i) {
    if (i > 0) out += ", ";
    elems_[i]->appendText(out, quote);
  }
  if (brackets) out += ']';
}

uint32_t Tuple::hash() const {
  uint32_t h = 0;
  for (const auto& e : elems_) h = (h + hashElem(*e)) * 1664525u + 1013904223u;
  return h;
}

TuplePtr makeTuple(const Tuple& tuple) { return std::make_shared<Tuple>(tuple); }

TuplePtr concatTuples(const TuplePtr& a, const TuplePtr& b) {
  if (a && b) return std::make_shared<Tuple>(a->concat(*b));
  if (a) return makeTuple(*a);
  if (b) return makeTuple(*b);
  return std::make_shared<Tuple>();
}

}  // namespace core
