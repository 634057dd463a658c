// core::List: the language's list value, an ordered sequence of elements,
// tuples, entries or nested lists, with the block layout of matrix literals.
// Walks over nested lists keep their own stack, so lists may nest as deeply
// as memory allows; each item a walk visits counts as a work step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Forward.h"

namespace core {

class TextSink;

// Kind codes of items and of lists.
enum class ListItemKind : int32_t { None = 0, Elem = 1, Tuple = 2, Entry = 3, List = 4 };

// The variant's index is the item's ListItemKind code.
using ListItem = std::variant<std::monostate, ElemPtr, TuplePtr, EntryPtr, ListPtr>;

// A value that gives the item at an index tuple.
class Indexable {
 public:
  // (kind, item) at `index`; see List::at.
  virtual std::pair<int32_t, ListItem> at(const TuplePtr& index) const = 0;
  virtual ~Indexable() = default;
};

class List : public std::vector<ListItem>, public Indexable {
 public:
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kElem = 1;
  static constexpr int32_t kTuple = 2;
  static constexpr int32_t kEntry = 3;
  static constexpr int32_t kList = 4;
  // Values of blockLayout.
  static constexpr int32_t kNoLayout = 0;
  static constexpr int32_t kStacked = 1;
  static constexpr int32_t kSideBySide = 2;

  // Empty; the creator sets listKind for the items it is about to add.
  List() = default;
  // One-item lists: a deep copy of the element; a tuple sharing the given
  // tuple's elements; the entry itself; the nested list itself.
  explicit List(const ElemPtr& elem);
  explicit List(const TuplePtr& tuple);
  explicit List(const EntryPtr& entry);
  explicit List(const ListPtr& list);
  // Releases nested lists one at a time, so any depth of nesting is freed
  // without deep recursion and without allocating.
  ~List() override;
  List(const List&) = default;
  List(List&&) = default;
  List& operator=(const List&) = default;
  List& operator=(List&&) = default;

  // The ListItemKind code of the items (4: every item is a nested list).
  int32_t listKind = kNone;
  // One code per item, parallel to the items (left empty by flatten).
  std::vector<int32_t> itemKinds;
  // 0 none, 1 blocks stacked top to bottom, 2 blocks side by side.
  int32_t blockLayout = kNoLayout;

  // Sets listKind and appends the item with its kind.
  void append(int32_t kind, ListItem item);
  // Appends a kind only, after the caller pushed the item itself.
  void pushKind(int32_t kind) { itemKinds.push_back(kind); }
  void reverse();

  bool isElemList() const { return listKind == kElem; }
  bool isTupleList() const { return listKind == kTuple; }
  bool isEntryList() const { return listKind == kEntry; }
  bool isListList() const { return listKind == kList; }

  // Cursor steps: the item under the cursor when it holds the alternative
  // asked for (empty otherwise), the cursor moving on by one; at the end an
  // empty pointer with the cursor left where it is.
  ElemPtr nextElem(size_t& cursor) const;
  TuplePtr nextTuple(size_t& cursor) const;
  EntryPtr nextEntry(size_t& cursor) const;
  ListPtr nextList(size_t& cursor) const;

  // The nested list at `index` of a list of lists (empty for other lists);
  // std::out_of_range outside the items.
  ListPtr listAt(int64_t index) const;
  // The item at an index tuple of Numbers (truncated toward zero), one per
  // nesting level, with the kind of the list it was taken from.
  std::pair<int32_t, ListItem> at(const TuplePtr& index) const override;

  // Mode 0: items separated by blanks; mode 1: no separators, entries with
  // their keys; nested lists after the first are preceded by ";".
  std::string toString(bool quote, int32_t mode) const;
  // Writes the text of toString to `sink` as it is produced.
  void writeText(TextSink& sink, bool quote, int32_t mode) const;
  // Whether an element of this list or of a list nested in it is a term or a
  // term matrix.
  bool holdsTerms() const;
  // A new list of the leaf items (elements, tuples, entries) in order.
  ListPtr flatten() const;
  // Appends the leaf items of this list to `target`.
  void flattenInto(List& target) const;
  // The item counts along the chain of first items.
  std::vector<int64_t> shape() const;
  // (rows, columns) of the block matrix whose blocks are the items.
  std::shared_ptr<std::vector<int64_t>> combinePartitioned() const;
};

}  // namespace core
