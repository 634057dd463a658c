// Tuples: construction, comparison, text and hash.
#include "values/Tuple.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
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

namespace {

// A block of elements starts with its holder count and its capacity, one
// granule before the first element. Blocks of the usual few elements come
// from the chunk pool.
constexpr size_t kElemBlockHeader = 16;
struct ElemBlockHeader {
  std::atomic<uint32_t> holders;
  uint32_t capacity;
};
// Elements start 16 bytes into the block, so a larger header would overlap the first one.
static_assert(sizeof(ElemBlockHeader) <= kElemBlockHeader);

// The block is known only by its first element, so `elems` must be a pointer that newElemBlock
// returned.
ElemBlockHeader& elemBlockHeader(ElemPtr* elems) {
  return *std::launder(
      reinterpret_cast<ElemBlockHeader*>(reinterpret_cast<std::byte*>(elems) - kElemBlockHeader));
}

std::atomic<uint32_t>& elemBlockHolders(ElemPtr* elems) { return elemBlockHeader(elems).holders; }

size_t elemBlockBytes(uint32_t capacity) { return kElemBlockHeader + capacity * sizeof(ElemPtr); }

// The caller becomes the single holder. The element slots are raw memory, to be filled by
// placement new and not by assignment.
ElemPtr* newElemBlock(uint32_t capacity) {
  const size_t bytes = elemBlockBytes(capacity);
  void* raw = bytes <= chunk_pool::kLargest ? chunk_pool::take(bytes) : ::operator new(bytes);
  new (raw) ElemBlockHeader{{1}, capacity};
  return reinterpret_cast<ElemPtr*>(static_cast<std::byte*>(raw) + kElemBlockHeader);
}

// Drops one holder of a block of `size` elements; the last one frees it.
void releaseElemBlock(ElemPtr* elems, uint32_t size) noexcept {
  ElemBlockHeader& header = elemBlockHeader(elems);
  // The release half makes this holder's use of the elements visible to whichever holder comes
  // last, and the acquire half lets that one destroy them after every other use.
  if (header.holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  for (uint32_t i = 0; i < size; ++i) elems[i].~ElemPtr();
  // The byte count is worked out while the header still lives, and from the capacity, so that the
  // block goes back to the allocator newElemBlock chose.
  const size_t bytes = elemBlockBytes(header.capacity);
  header.~ElemBlockHeader();
  void* raw = reinterpret_cast<std::byte*>(elems) - kElemBlockHeader;
  if (bytes <= chunk_pool::kLargest)
    chunk_pool::give(raw, bytes);
  else
    ::operator delete(raw);
}

}  // namespace

Tuple::Tuple(const Tuple& other) {
  if (other.onHeap()) {
    // Relaxed order is enough: `other` holds the block throughout, so the count cannot drop to
    // zero here.
    elemBlockHolders(other.heap_).fetch_add(1, std::memory_order_relaxed);
    heap_ = other.heap_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    return;
  }
  // The union constructs no elements, so each inline slot is built in place.
  for (uint32_t i = 0; i < other.size_; ++i) new (&inline_[i]) ElemPtr(other.inline_[i]);
  size_ = other.size_;
}

Tuple::Tuple(Tuple&& other) noexcept { takeFrom(other); }

Tuple& Tuple::operator=(const Tuple& other) {
  if (this == &other) return *this;
  Tuple copy(other);
  return *this = std::move(copy);
}

Tuple& Tuple::operator=(Tuple&& other) noexcept {
  if (this == &other) return *this;
  // takeFrom overwrites the union without looking at it, so the old elements have to be released
  // first.
  destroy();
  takeFrom(other);
  return *this;
}

void Tuple::takeFrom(Tuple& other) noexcept {
  if (other.onHeap()) {
    heap_ = other.heap_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    // The block changes hands with its holder count untouched. Resetting `other` to the inline
    // room keeps its destructor from dropping a hold it no longer has.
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
  if (onHeap()) {
    // Tuples sharing a block all have the same size, since any change of size first gives the
    // tuple a block of its own. The last holder's size_ therefore covers every element built.
    releaseElemBlock(heap_, size_);
  } else {
    for (uint32_t i = 0; i < size_; ++i) inline_[i].~ElemPtr();
  }
  size_ = 0;
  capacity_ = kInline;
}

ElemPtr* Tuple::ownData() {
  if (!onHeap()) return inline_;
  // A count of 1 means that this tuple alone holds the block and may write to it. Otherwise the
  // elements are copied at the same capacity, and the other holders keep the old block.
  if (elemBlockHolders(heap_).load(std::memory_order_acquire) != 1) relocate(capacity_);
  return heap_;
}

// Even when the room suffices, a shared block is replaced, as the caller is about to write.
// Otherwise capacity at least doubles: a third element takes an inline tuple from 2 to max(3, 4) =
// 4, a fifth takes it to 8.
void Tuple::grow(size_t n) {
  if (n <= capacity_) {
    ownData();
    return;
  }
  if (n > UINT32_MAX) throw std::length_error("Tuple: too many elements");
  relocate(static_cast<uint32_t>(std::max<size_t>(n, 2 * size_t{capacity_})));
}

void Tuple::relocate(uint32_t capacity) {
  // Allocating before anything else changes leaves the tuple intact if memory runs out.
  ElemPtr* moved = newElemBlock(capacity);
  // Elements can be moved out only when no other tuple reads them; from a shared block they are
  // copied.
  const bool own = !onHeap() || elemBlockHolders(heap_).load(std::memory_order_acquire) == 1;
  ElemPtr* old = onHeap() ? heap_ : inline_;
  for (uint32_t i = 0; i < size_; ++i) {
    if (own)
      new (&moved[i]) ElemPtr(std::move(old[i]));
    else
      new (&moved[i]) ElemPtr(old[i]);
  }
  // destroy() zeroes size_, so it is saved. heap_ is set only afterwards because it occupies the
  // same storage as the inline elements that destroy() still has to visit.
  const uint32_t size = size_;
  destroy();
  heap_ = moved;
  capacity_ = capacity;
  size_ = size;
}

void Tuple::reserve(size_t n) { grow(n); }

// `elem` is taken by value, so pushing one of this tuple's own elements survives the relocation in
// grow.
void Tuple::push_back(ElemPtr elem) {
  grow(size_t{size_} + 1);
  new (&ownData()[size_]) ElemPtr(std::move(elem));
  ++size_;
}

ElemPtr Tuple::get(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= size_) return {};
  return data()[static_cast<size_t>(i)];
}

void Tuple::set(int32_t i, ElemPtr elem) {
  if (i < 0 || static_cast<size_t>(i) >= size_)
    throw std::out_of_range("Tuple::set: index out of range");
  ownData()[static_cast<size_t>(i)] = std::move(elem);
}

void Tuple::setNumber(size_t i, double value) {
  // ownData must come before the use_count test below: an element in a shared block can have a
  // count of 1 and still be read by several tuples.
  ElemPtr& elem = ownData()[i];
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
  // `source` must not be empty, as it is dereferenced unchecked.
  if (source->isNumber())
    setNumber(i, source->asNumber());
  else
    ownData()[i] = source;
}

void Tuple::dropZeroSigns() {
  for (size_t i = 0; i < size_; ++i) {
    // Reading through data() leaves a shared block shared unless a negative zero is actually
    // found.
    const ElemPtr& elem = data()[i];
    if (elem && isNegativeZero(*elem)) ownData()[i] = sharedNumberElem(0.0);
  }
}

bool Tuple::equals(const Tuple& other) const {
  if (this == &other) return true;
  if (size() != other.size()) return false;
  // Elements are dereferenced unchecked, so neither tuple may still have empty slots, unless both
  // are the same object.
  for (size_t i = 0; i < size(); ++i)
    if (compareElems(*(*this)[i], *other[i]) != 0) return false;
  return true;
}

int Tuple::compare(const Tuple& other) const {
  if (this == &other) return 0;
  // Length decides before content, so [9] sorts before [1, 2].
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

void Tuple::appendText(std::string& out, int32_t bracketMode, bool quote,
                       NumberDigits digits) const {
  // An empty tuple adds nothing, not even brackets in mode 1.
  if (empty()) return;
  const bool brackets = bracketMode == 1 || size() > 1;
  if (brackets) out += '[';
  for (size_t i = 0; i < size(); ++i) {
    if (i > 0) out += ", ";
    (*this)[i]->appendText(out, quote, digits);
  }
  if (brackets) out += ']';
}

namespace {

// Unsigned arithmetic wraps modulo 2^32. Each step multiplies what came before, so the order of
// the elements affects the result.
uint32_t mixHash(uint32_t h, uint32_t elemHash) { return (h + elemHash) * 1664525u + 1013904223u; }

}  // namespace

uint32_t Tuple::hash() const {
  uint32_t h = 0;
  for (const ElemPtr& e : elems()) h = mixHash(h, hashElem(*e));
  return h;
}

// Starts at 0 and mixes as Tuple::hash does; the two must change together, or a key looked up by
// its numbers would hash differently from its tuple.
uint32_t hashNumberTuple(const double* values, size_t count) {
  uint32_t h = 0;
  for (size_t i = 0; i < count; ++i) h = mixHash(h, hashDouble(values[i]));
  return h;
}

TuplePtr makeTuple(const Tuple& tuple) { return makePooled<Tuple>(tuple); }

// The result is never null. With both tuples given the elements are new copies; with only one, the
// result shares that tuple's elements.
TuplePtr concatTuples(const TuplePtr& a, const TuplePtr& b) {
  if (a && b) return makePooled<Tuple>(a->concat(*b));
  if (a) return makeTuple(*a);
  if (b) return makeTuple(*b);
  return makePooled<Tuple>();
}

}  // namespace core
