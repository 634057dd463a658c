// core::Elem: one element of a tuple, set member, key or list item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Forward.h"
#include "values/NumberDigits.h"

namespace core {

enum class ElemKind : int32_t { None, Bool, Number, String, Name, Symbol, Term, TermMatrix };

class Elem {
 public:
  using Value = std::variant<std::monostate, bool, double, std::string, std::string_view,
                             SymbolPtr, TermPtr, TermMatrixPtr>;

  Elem() = default;
  explicit Elem(bool value) : value_(value) {}
  explicit Elem(double value) : value_(value) {}
  explicit Elem(std::string text) : value_(std::move(text)) {}
  // A Name: a view of a NUL-terminated text that outlives the element.
  explicit Elem(std::string_view name) : value_(name) {}
  explicit Elem(const SymbolPtr& symbol) : value_(symbol) {}
  // Term and TermMatrix elements hold deep copies of what they are given.
  explicit Elem(const TermPtr& term);
  explicit Elem(const TermMatrixPtr& matrix);
  Elem(const Elem& other);
  Elem& operator=(const Elem&) = delete;

  ElemKind kind() const { return static_cast<ElemKind>(value_.index()); }
  bool isName() const { return kind() == ElemKind::Name; }
  bool isNumber() const { return kind() == ElemKind::Number; }
  bool isString() const { return kind() == ElemKind::String; }

  // Typed access; the wrong alternative raises std::bad_variant_access.
  double& asNumber() { return std::get<double>(value_); }
  double asNumber() const { return std::get<double>(value_); }
  bool asBool() const { return std::get<bool>(value_); }
  const std::string& asString() const { return std::get<std::string>(value_); }
  std::string_view asName() const { return std::get<std::string_view>(value_); }
  const SymbolPtr& asSymbol() const { return std::get<SymbolPtr>(value_); }
  const TermPtr& asTerm() const { return std::get<TermPtr>(value_); }
  const TermMatrixPtr& asTermMatrix() const { return std::get<TermMatrixPtr>(value_); }

  const Value& value() const { return value_; }
  std::string toString(bool quote) const;
  // Appends toString's text to `out`, numbers in `digits`.
  void appendText(std::string& out, bool quote,
                  NumberDigits digits = NumberDigits::Printed) const;

 private:
  Value value_;
};

// One bit per kind, for the kinds a group of elements holds.
inline uint32_t kindBit(ElemKind kind) { return uint32_t{1} << static_cast<int32_t>(kind); }

ElemPtr makeElem(double value);
// An element of the number that may be shared, for holders that never change
// their elements: whole numbers of moderate size come from a table made once
// (no allocation, no reference count), other numbers get a new element.
ElemPtr sharedNumberElem(double value);
// One None element shared by every holder (no reference count): a placeholder
// for slots that are filled right after.
const ElemPtr& sharedNoneElem();
ElemPtr makeElem(const std::string& text);
ElemPtr makeElem(std::string_view name);
ElemPtr makeElem(const SymbolPtr& symbol);
ElemPtr makeElem(const TermPtr& term);
ElemPtr makeElem(const TermMatrixPtr& matrix);
ElemPtr makeElem(const Elem& other);
ElemPtr makeBoolElem(bool value);
// Guard against the string-literal overloads picking `bool` or the view.
ElemPtr makeElem(const char*) = delete;

// The one rule keys are told apart by, wherever a key is stored or looked
// up: set members, the keys of entries, the fixed parts of index patterns.
// 0 when the elements are the same key. Numbers are the same key when they
// are the same number (-0 is 0; a NaN is the key of its own element only),
// so near numbers are different keys; texts and names compare byte for byte,
// ordered by their bytes; elements of different kinds are different keys,
// ordered by kind. (The language's == and <= compare numbers with a
// tolerance; that is another rule, for values, not keys.)
int compareElems(const Elem& a, const Elem& b);
// compareElems for a key component held as a number outside an element.
inline bool sameKeyNumber(double held, const Elem& key) {
  return key.isNumber() && key.asNumber() == held;
}
// Elements that are the same key hash alike: -0 and 0 hash as 0.
uint32_t hashElem(const Elem& e);
uint32_t hashDouble(double x);
// The number -0, which keys and set members hold as 0.
bool isNegativeZero(const Elem& e);
// Hash of a text up to its first NUL: h = h * 131 + signed byte, top bit cleared.
uint32_t stringHash(std::string_view text);
// Resolves \n, \r, \t and \x (any other x) in place; a trailing backslash is dropped.
void unescapeString(std::string& text);

}  // namespace core
