// Entries: construction, type names, key comparison and texts.
#include "values/Entry.h"

#include <fmt/format.h>

#include <array>

#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "sets/Set.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/Numbers.h"
#include "values/TextSink.h"
#include "values/Tuple.h"

namespace core {

// The key is the entry's own tuple: a -0 in it is made 0 without touching
// the elements the caller's tuple shares.
Entry::Entry(Tuple key, SymbolKind type, Value value)
    : key_(std::move(key)), type_(static_cast<int32_t>(type)), value_(std::move(value)) {
  // Each of the other constructors ends up in this one, so no entry is constructed with a -0 left
  // in its key. The body runs after key_ has taken over the tuple, which is what makes the change
  // local to this entry.
  key_.dropZeroSigns();
}

// A null key pointer gives an empty tuple, the key of an unindexed value. Otherwise the Tuple
// object is copied, so the zero-sign step works on the copy and not on the tuple that the caller
// still holds.
Entry::Entry(const TuplePtr& key, SymbolKind type, Value value)
    : Entry(key ? Tuple(*key) : Tuple(), type, std::move(value)) {}

// Each overload fixes the SymbolKind that goes with its value's alternative. The text methods
// choose their accessor by type_, so a wrong pair here would surface later as
// std::bad_variant_access.
Entry::Entry(const TuplePtr& key, double value) : Entry(key, SymbolKind::Numb, value) {}
Entry::Entry(const TuplePtr& key, const std::string& text) : Entry(key, SymbolKind::Strg, text) {}
Entry::Entry(const TuplePtr& key, const SetPtr& set) : Entry(key, SymbolKind::Set, set) {}
Entry::Entry(const TuplePtr& key, const VarPtr& var) : Entry(key, SymbolKind::Var, var) {}
Entry::Entry(const TuplePtr& key, const ConsPtr& cons) : Entry(key, SymbolKind::Constraint, cons) {}
Entry::Entry(const TuplePtr& key, const ObjPtr& obj) : Entry(key, SymbolKind::Objective, obj) {}
Entry::Entry(Tuple key, double value) : Entry(std::move(key), SymbolKind::Numb, value) {}
Entry::Entry(Tuple key, const VarPtr& var) : Entry(std::move(key), SymbolKind::Var, var) {}
Entry::Entry(Tuple key, const ConsPtr& cons)
    : Entry(std::move(key), SymbolKind::Constraint, cons) {}

EntryPtr makeEntry(const TuplePtr& key, double value) {
  return makePooled<Entry>(key, value);
}
EntryPtr makeEntry(const TuplePtr& key, const std::string& text) {
  return makePooled<Entry>(key, text);
}
EntryPtr makeEntry(const TuplePtr& key, const SetPtr& set) {
  return makePooled<Entry>(key, set);
}
EntryPtr makeEntry(const TuplePtr& key, const VarPtr& var) {
  return makePooled<Entry>(key, var);
}
EntryPtr makeEntry(const TuplePtr& key, const ConsPtr& cons) {
  return makePooled<Entry>(key, cons);
}
EntryPtr makeEntry(const TuplePtr& key, const ObjPtr& obj) {
  return makePooled<Entry>(key, obj);
}
EntryPtr makeEntry(Tuple key, double value) { return makePooled<Entry>(std::move(key), value); }
EntryPtr makeEntry(Tuple key, const VarPtr& var) {
  return makePooled<Entry>(std::move(key), var);
}
EntryPtr makeEntry(Tuple key, const ConsPtr& cons) {
  return makePooled<Entry>(std::move(key), cons);
}

// The position in the array is the SymbolKind code, so the order of the names must follow the
// codes: code 1 gives "number", code 6 "var" and code 12 "objective".
std::string_view Entry::typeName(int32_t code) {
  static constexpr std::array<std::string_view, 13> kNames = {"uninitialized",
                                                              "number",
                                                              "string",
                                                              "set",
                                                              "tensor",
                                                              "term",
                                                              "var",
                                                              "variable(solved)",
                                                              "number matrix ",
                                                              "variable matrix",
                                                              "variable(solved) matrix",
                                                              "constraint",
                                                              "objective"};
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index. Code 13 is the first one past the end.
  if (code < 0 || code >= static_cast<int32_t>(kNames.size())) return "unreachable";
  return kNames[static_cast<size_t>(code)];
}

// Only the keys are compared; type and value play no part. HashIndex relies on this to find an
// entry from a bare tuple.
int Entry::compareKey(const Tuple& key) const { return key_.compare(key); }

EntryPtr Entry::withKey(const TuplePtr& key) const {
  // The constructor taking a kind and a Value is private, so the entry is made with new inside the
  // class. It carries type_ over as it stands, and for a set, variable or constraint it copies the
  // pointer and not the object behind it.
  return EntryPtr(new Entry(key, static_cast<SymbolKind>(type_), value_));
}

// ---------------------------------------------------------------------------
// Text

namespace {

// Six decimals with the trailing zeros and a trailing point removed.
std::string plainNumberText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  // For example 2.5 becomes "2.500000" and then "2.5", while 100 becomes "100.000000", then "100."
  // and then "100". The point stops the trimming, so zeros of the whole part survive. A magnitude
  // below half of the sixth decimal loses its digits: 0.0000001 gives "0".
  std::string text = fmt::format("{:.6f}", x);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// Used for keyed text, with six significant digits and an exponent when needed: 1234567 shows as
// "1.23457e+06" here but as "1234567" from plainNumberText.
std::string shortNumberText(double x) {
  if (x == kInfinity) return "inf";
  if (x == -kInfinity) return "-inf";
  return fmt::format("{:g}", x);
}

}  // namespace

std::string Entry::toString(int32_t mode) const {
  if (mode == 1 || mode == 2) return keyedText(mode);
  return valueText(mode);
}

void Entry::writeText(TextSink& sink, int32_t mode) const {
  // Only sets gain from being streamed; the other kinds build their whole string first and append
  // it.
  if (type_ != static_cast<int32_t>(SymbolKind::Set)) {
    sink += toString(mode);
    return;
  }
  // The key part and the set's fixed mode 1 repeat what keyedText and valueText do for a set. A
  // change to either must be made here too, or toString and writeText will differ.
  if (mode == 1 || mode == 2) sink += keyText(mode);
  asSet()->writeText(sink, 1);
}

std::string Entry::keyText(int32_t mode) const {
  // An empty key also drops the separator, so an unindexed entry shows its value alone even in
  // modes 1 and 2.
  if (key_.empty()) return {};
  return mode == 1 ? key_.toString(1, true) + " -> " : key_.toString(0, false) + ": ";
}

std::string Entry::keyedText(int32_t mode) const {
  const std::string key = keyText(mode);
  switch (static_cast<SymbolKind>(type_)) {
    case SymbolKind::Numb:
      return key + shortNumberText(asNumber());
    // Text is put in quotes beside a key, whereas valueText returns the bare string.
    case SymbolKind::Strg:
      return key + "\"" + asString() + "\"";
    case SymbolKind::Set:
      return key + asSet()->toString(1);
    case SymbolKind::Var:
      // An auxiliary variable's key is its own name: it is not repeated.
      if (asVar()->isAuxiliary()) return asVar()->toString(mode);
      return key + asVar()->toString(mode);
    case SymbolKind::Constraint:
      return key + asCons()->toString();
    case SymbolKind::Objective:
      return key + asObj()->toString();
    default:
      // raise does not return, so this branch needs no return value. It is reached for kinds
      // without a case above, such as a tensor or a term.
      raise(ErrorKind::NotImplementedError, "this type does not implement the printing operation");
  }
}

std::string Entry::valueText(int32_t mode) const {
  switch (static_cast<SymbolKind>(type_)) {
    case SymbolKind::Numb:
      return plainNumberText(asNumber());
    case SymbolKind::Strg:
      return asString();
    case SymbolKind::Set:
      return asSet()->toString(1);
    case SymbolKind::Var:
      return asVar()->toString(mode);
    case SymbolKind::Constraint:
      return asCons()->toString();
    default:
      return "Entry-ERR";
  }
}

}  // namespace core
