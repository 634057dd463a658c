// Tuples: construction, comparison, text and hash.
#include "values/Tuple.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

#include "values/ChunkPool.h"
#include "values/Elem.h"

namespace core {

Tuple::Tuple(size_t count) {
  reserve(count);
  for (size_t i = 0; i < count; ++i) push_back(makePooled<Elem>());
}

Tuple::Tuple(size_t count, const ElemPtr& fill) {
  reserve(count);
  for (size_t i = 0; i < count; ++i) push_back(fill);
}

Tuple::Tuple(const std::vector<int>& numbers) {
  reserve(numbers.size());
  for (int n : numbers) push_back(makeElem(static_cast<double>(n)));
}

Tuple::Tuple(const std::vector<ElemPtr>& elems) {
  reserve(elems.size());
  for (const ElemPtr& elem : elems) push_back(elem);
}

Tuple::Tuple(const Tuple& other) {
  reserve(other.size_);
  for (size_t i = 0; i < other.size_; ++i) push_back(other[i]);
}

Tuple::Tuple(Tuple&& other) noexcept { takeFrom(other); }

Tuple& Tuple::operator=(const Tuple& other) {
  if (this == &other) return *this;
  Tuple copy(other);
  return *this = std::move(copy);
}

Tuple& Tuple::operator=(Tuple&& other) noexcept {
  if (this == &other) return *this;
  destroy();
  takeFrom(other);
  return *this;
}

void Tuple::takeFrom(Tuple& other) noexcept {
  if (other.capacity_ > kInline) {
    heap_ = other.heap_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.capacity_ = kInline;
    other.size_ = 0;
    return;
  }
  for (uint32_t i = 0; i < other.size_; ++i) new (&inline_[i]) ElemPtr(std::move(other.inline_[i]));
  size_ = other.size_;
  other.destroy();
}

Tuple::~Tuple() { destroy(); }

// Back to an empty tuple with the inline room.
void Tuple::destroy() {
  ElemPtr* elems = data();
  for (uint32_t i = 0; i < size_; ++i) elems[i].~ElemPtr();
  if (capacity_ > kInline) ::operator delete(heap_);
  size_ = 0;
  capacity_ = kInline;
}

void Tuple::grow(size_t n) {
  if (n <= capacity_) return;
  if (n > UINT32_MAX) throw std::length_error("Tuple: too many elements");
  const auto capacity = static_cast<uint32_t>(std::max<size_t>(n, 2 * size_t{capacity_}));
  auto* moved = static_cast<ElemPtr*>(::operator new(capacity * sizeof(ElemPtr)));
  ElemPtr* old = data();
  for (uint32_t i = 0; i < size_; ++i) {
    new (&moved[i]) ElemPtr(std::move(old[i]));
    old[i].~ElemPtr();
  }
  if (capacity_ > kInline) ::operator delete(heap_);
  heap_ = moved;
  capacity_ = capacity;
}

void Tuple::reserve(size_t n) { grow(n); }

void Tuple::push_back(ElemPtr elem) {
  if (size_ == capacity_) grow(size_t{size_} + 1);
  new (&data()[size_]) ElemPtr(std::move(elem));
  ++size_;
}

ElemPtr Tuple::get(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= size_) return {};
  return data()[static_cast<size_t>(i)];
}

void Tuple::set(int32_t i, ElemPtr elem) {
  if (i < 0 || static_cast<size_t>(i) >= size_)
    throw std::out_of_range("Tuple::set: index out of range");
  data()[static_cast<size_t>(i)] = std::move(elem);
}

void Tuple::setNumber(size_t i, double value) {
  ElemPtr& elem = data()[i];
  // The same number, bit for bit, is already there: nothing changes.
  if (elem && elem->isNumber() &&
      std::bit_cast<uint64_t>(elem->asNumber()) == std::bit_cast<uint64_t>(value))
    return;
  if (elem && elem.use_count() == 1 && elem->isNumber())
    elem->asNumber() = value;
  else
    elem = sharedNumberElem(value);
}

void Tuple::setFrom(size_t i, const ElemPtr& source) {
  if (source->isNumber())
    setNumber(i, source->asNumber());
  else
    data()[i] = source;
}

bool Tuple::equals(const Tuple& other) const {
  if (this == &other) return true;
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (compareElems(*(*this)[i], *other[i]) != 0) return false;
  return true;
}

int Tuple::compare(const Tuple& other) const {
  if (this == &other) return 0;
  if (size() != other.size()) return size() < other.size() ? -1 : 1;
  for (size_t i = 0; i < size(); ++i)
    if (int c = compareElems(*(*this)[i], *other[i]); c != 0) return c;
  return 0;
}

Tuple Tuple::concat(const Tuple& other) const {
  Tuple joined;
  joined.reserve(size() + other.size());
  for (const ElemPtr& e : elems()) joined.push_back(makeElem(*e));
  for (const ElemPtr& e : other.elems()) joined.push_back(makeElem(*e));
  return joined;
}

std::string Tuple::toString(int32_t bracketMode, bool quote) const {
  std::string text;
  appendText(text, bracketMode, quote);
  return text;
}

void Tuple::appendText(std::string& out, int32_t bracketMode, bool quote) const {
  if (empty()) return;
  const bool brackets = bracketMode == 1 || size() > 1;
  if (brackets) out += '[';
  for (size_t i = 0; i < size(); ++i) {
    if (i > 0) out += ", ";
    (*this)[i]->appendText(out, quote);
  }
  if (brackets) out += ']';
}

uint32_t Tuple::hash() const {
  uint32_t h = 0;
  for (const ElemPtr& e : elems()) h = (h + hashElem(*e)) * 1664525u + 1013904223u;
  return h;
}

TuplePtr makeTuple(const Tuple& tuple) { return makePooled<Tuple>(tuple); }

TuplePtr concatTuples(const TuplePtr& a, const TuplePtr& b) {
  if (a && b) return makePooled<Tuple>(a->concat(*b));
  if (a) return makeTuple(*a);
  if (b) return makeTuple(*b);
  return makePooled<Tuple>();
}

}  // namespace core
