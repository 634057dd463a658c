// Elements: construction, comparison, text and hash.
#include "values/Elem.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/KeyName.h"
#include "values/Numbers.h"
#include "values/OrderedOutput.h"
#include "values/PoolBlocks.h"
#include "values/Symbol.h"

namespace core {

Elem::Elem(const TermPtr& term) : value_(term ? term->clone() : TermPtr{}) {}

Elem::Elem(const TermMatrixPtr& matrix)
    : value_(matrix ? cloneTermMatrix(*matrix) : TermMatrixPtr{}) {}

Elem::Elem(const Elem& other) {
  switch (other.kind()) {
    case ElemKind::Term:
      value_ = other.asTerm() ? other.asTerm()->clone() : TermPtr{};
      break;
    case ElemKind::TermMatrix:
      value_ = other.asTermMatrix() ? cloneTermMatrix(*other.asTermMatrix()) : TermMatrixPtr{};
      break;
    default:
      value_ = other.value_;
  }
}

namespace {

// Whole numbers in [kSharedLow, kSharedHigh) have one shared element each,
// made on first use and kept for the life of the process. Their pointers
// carry no reference count (use_count() is 0), so copying them costs nothing
// and Tuple::setNumber never changes one in place.
constexpr int64_t kSharedLow = -1024;
constexpr int64_t kSharedHigh = int64_t{1} << 20;
std::atomic<Elem*> sharedNumbers[kSharedHigh - kSharedLow];

// Room for the shared elements, cut from blocks of their own in the order
// they are made: they are never given back, so none comes from a thread's
// chunk pool or lies among pages that are, and taking room costs one atomic
// step but once a block.
class SharedElements {
 public:
  void* take() {
    for (;;) {
      Block* block = current_.load(std::memory_order_acquire);
      if (block) {
        const size_t slot = block->used.fetch_add(1, std::memory_order_relaxed);
        if (slot < kSlots)
          return reinterpret_cast<std::byte*>(block) + kFirstSlot + slot * sizeof(Elem);
      }
      nextBlock(block);
    }
  }

 private:
  // A block's head; its slots follow.
  struct Block {
    std::atomic<size_t> used{0};
  };
  static constexpr size_t kFirstSlot =
      (sizeof(Block) + alignof(Elem) - 1) / alignof(Elem) * alignof(Elem);
  static constexpr size_t kSlots = (chunk_pool::kBlockBytes - kFirstSlot) / sizeof(Elem);

  // Puts a new block in place of `full`, unless another thread did.
  void nextBlock(Block* full) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_.load(std::memory_order_relaxed) != full) return;
    current_.store(new (chunk_pool::mapBlock()) Block(), std::memory_order_release);
  }

  std::atomic<Block*> current_{nullptr};
  std::mutex mutex_;
};
constinit SharedElements sharedElements;

ElemPtr sharedNumber(int64_t whole) {
  std::atomic<Elem*>& slot = sharedNumbers[whole - kSharedLow];
  Elem* elem = slot.load(std::memory_order_acquire);
  if (!elem) {
    // Another thread may be first: the room this one took then stays unused.
    auto* made = new (sharedElements.take()) Elem(static_cast<double>(whole));
    if (slot.compare_exchange_strong(elem, made, std::memory_order_acq_rel)) elem = made;
  }
  return ElemPtr(ElemPtr(), elem);
}

}  // namespace

ElemPtr makeElem(double value) { return makePooled<Elem>(value); }

ElemPtr sharedNumberElem(double value) {
  if (value >= static_cast<double>(kSharedLow) && value < static_cast<double>(kSharedHigh)) {
    const auto whole = static_cast<int64_t>(value);
    // -0.0 keeps an element of its own: the shared one is +0.
    if (static_cast<double>(whole) == value && !(value == 0 && std::signbit(value)))
      return sharedNumber(whole);
  }
  return makePooled<Elem>(value);
}
const ElemPtr& sharedNoneElem() {
  static const ElemPtr none(ElemPtr(), new Elem());
  return none;
}

ElemPtr makeElem(const std::string& text) { return makePooled<Elem>(text); }
ElemPtr makeElem(std::string_view name) { return makePooled<Elem>(name); }
ElemPtr makeElem(const SymbolPtr& symbol) { return makePooled<Elem>(symbol); }
ElemPtr makeElem(const TermPtr& term) { return makePooled<Elem>(term); }
ElemPtr makeElem(const TermMatrixPtr& matrix) { return makePooled<Elem>(matrix); }
ElemPtr makeElem(const Elem& other) { return makePooled<Elem>(other); }
ElemPtr makeBoolElem(bool value) { return makePooled<Elem>(value); }

namespace {

int compareTexts(std::string_view a, std::string_view b) {
  int c = a.compare(b);  // char_traits<char>::compare works on unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int compareElems(const Elem& a, const Elem& b) {
  if (&a == &b) return 0;
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
  switch (a.kind()) {
    case ElemKind::Number:
      return sameKeyNumber(a.asNumber(), b) ? 0 : 1;
    case ElemKind::String:
      return compareTexts(a.asString(), b.asString());
    case ElemKind::Name:
      return compareTexts(a.asName(), b.asName());
    case ElemKind::Term:
      return a.asTerm() == b.asTerm() ? 0 : 1;
    case ElemKind::TermMatrix:
      return a.asTermMatrix() == b.asTermMatrix() ? 0 : 1;
    default:
      return 0;
  }
}

void Elem::appendText(std::string& out, bool quote, NumberDigits digits) const {
  if (isNumber()) {
    // Whole numbers print as integers (numberText); those of 32 bits directly.
    const double x = asNumber();
    if (x >= -2147483648.0 && x <= 2147483647.0) {
      const auto whole = static_cast<int64_t>(x);
      if (static_cast<double>(whole) == x) {
        char text[16];
        out.append(text, std::to_chars(text, text + sizeof text, whole).ptr);
        return;
      }
    }
    if (digits == NumberDigits::Exact && x != kInfinity && x != -kInfinity) {
      char text[kKeyNumberRoom];
      out.append(text, formatKeyNumber(text, x));
      return;
    }
  }
  out += toString(quote);
}

std::string Elem::toString(bool quote) const {
  switch (kind()) {
    case ElemKind::None:
      return "(none)";
    case ElemKind::Bool:
      return asBool() ? "true" : "false";
    case ElemKind::Number:
      return numberText(asNumber());
    case ElemKind::String: {
      std::string text = asString();
      unescapeString(text);
      return quote ? "\"" + text + "\"" : text;
    }
    case ElemKind::Name: {
      std::string_view name = asName();
      return std::string(name.substr(0, name.find('\0')));
    }
    case ElemKind::Symbol:
      return asSymbol() ? asSymbol()->toString(1) : std::string();
    case ElemKind::Term:
      return asTerm() ? asTerm()->text(0) : std::string();
    case ElemKind::TermMatrix:
      return asTermMatrix() ? asTermMatrix()->toString() : std::string();
  }
  return {};
}

uint32_t hashDouble(double x) {
  auto bits = std::bit_cast<uint64_t>(dropZeroSign(x));
  return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
}

bool isNegativeZero(const Elem& e) {
  return e.isNumber() && e.asNumber() == 0 && std::signbit(e.asNumber());
}

uint32_t stringHash(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) {
    if (c == '\0') break;
    h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return h & 0x7fffffffu;
}

uint32_t hashElem(const Elem& e) {
  switch (e.kind()) {
    case ElemKind::Number:
      return hashDouble(e.asNumber());
    case ElemKind::String:
      return stringHash(e.asString());
    case ElemKind::Name:
      return stringHash(e.asName());
    case ElemKind::Term:
      return e.asTerm() ? e.asTerm()->hash() : 0;
    case ElemKind::TermMatrix:
      return e.asTermMatrix() ? e.asTermMatrix()->hash() : 0;
    case ElemKind::Symbol:
      writeToStderr("hash of symbol is not implement.");
      return 0;
    default:
      return 0;
  }
}

void unescapeString(std::string& text) {
  size_t out = 0;
  for (size_t in = 0; in < text.size(); ++in) {
    char c = text[in];
    if (c == '\\') {
      if (++in == text.size()) break;
      c = text[in];
      if (c == 'n') c = '\n';
      else if (c == 'r') c = '\r';
      else if (c == 't') c = '\t';
    }
    text[out++] = c;
  }
  text.resize(out);
}

}  // namespace core
