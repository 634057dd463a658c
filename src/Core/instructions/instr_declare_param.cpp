// Parameter declarations from entry lists: keyed entries, values assigned to
// the members in order, and plain lists of values.
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>

#include "instance/ModelInstance.h"
#include "instructions/DeclareParam.h"
#include "instructions/DeclareSupport.h"
#include "instructions/EntryTableValues.h"
#include "instructions/InstrSupport.h"
#include "sets/KeySetBuilder.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/CellTable.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

const EntryPtr& entryItem(const NodePtr& node, const List& list, size_t position) {
  const auto* entry = std::get_if<EntryPtr>(&list[position]);
  if (!entry || !*entry) node->raise(ErrorKind::TypeError, "parameter values must be keyed values");
  return *entry;
}

// Values without keys go to the members of the index set in its order; the
// items left over when the members run out are reported and dropped.
void assignInOrder(const NodePtr& node, Symbol& symbol, const List& list, const Set& indexSet,
                   const TuplePtr& pattern) {
  SetIteratorPtr it = indexSet.begin(pattern);
  SetIteratorPtr stop = indexSet.end(pattern);
  size_t used = 0;
  bool membersRanOut = false;
  for (; used < list.size(); it->next()) {
    TuplePtr member = *it == *stop ? TuplePtr{} : it->current();
    if (!member) {
      membersRanOut = true;
      break;
    }
    const Entry& item = *entryItem(node, list, used);
    EntryPtr entry;
    if (item.type() == static_cast<int32_t>(SymbolKind::Numb)) {
      entry = makeEntry(member, item.asNumber());
    } else if (item.type() == static_cast<int32_t>(SymbolKind::Strg)) {
      entry = makeEntry(member, item.asString());
    } else {
      node->raise(ErrorKind::TypeError, "illegal type in element '{}' for symbol", item.typeName());
    }
    if (used > 0 && entry->type() != symbol.kind())
      node->raise(ErrorKind::TypeError, "illegal type in element '{}' for symbol", entry->typeName());
    symbol.addEntry(entry);
    ++used;
  }
  if (membersRanOut && used < list.size() && modelInstanceOf(node).shouldReport(205)) {
    std::cerr << "Warning: " << list.size() - used << " excess entries for symbol "
              << symbol.name() << " ignored" << std::endl;
    node->printDiagnostic("");
  }
}

// The position of the member of `indexSet` that `key` is; NameError when the
// key is no member.
int64_t memberPosition(const NodePtr& node, const Set& indexSet, const Tuple& key, size_t dim) {
  int64_t found = -1;
  locateErrors(node, [&] { found = dim == key.size() ? indexSet.indexOf(key, 0) : -1; });
  if (found < 0)
    node->raise(ErrorKind::NameError, "invalid element {} for symbol", keyText(key));
  return found;
}

KeySetBuilder::RowPlace entryPlace(const NodePtr& node) {
  return statementRows(node, "entry", "the values");
}

// The keyed values of a declaration's data, one at a time, in order: the
// entries of a list, or those of an entry table, its rows read as they are
// (EntryTableValues.h).
class ListedEntries {
 public:
  ListedEntries(const NodePtr& node, const List& list) : node_(node), list_(list) {}
  size_t size() const { return list_.size(); }
  void moveTo(size_t position) { entry_ = &entryItem(node_, list_, position); }
  const Tuple& key() const { return (*entry_)->key(); }
  int32_t type() const { return (*entry_)->type(); }
  std::string valueText() const { return (*entry_)->toString(4); }
  // Adds the entry, under `member` when that is given.
  void addTo(Symbol& symbol, const TuplePtr& member) const {
    symbol.addEntry(member ? (*entry_)->withKey(member) : *entry_);
  }

 private:
  const NodePtr& node_;
  const List& list_;
  const EntryPtr* entry_ = nullptr;
};

class TableEntries {
 public:
  explicit TableEntries(const EntryTableValues& table) : table_(table), rows_(*table.rows) {}
  size_t size() const { return table_.size(); }
  // Each position in turn, from the first.
  void moveTo(size_t position) {
    computed_ = table_.isComputed(position, passed_) ? &table_.computed[passed_++] : nullptr;
    if (computed_) return;
    row_ = position - passed_;
    fillEntryKey(rows_, row_, key_);
    value_ = rows_.rowStart(row_) + entryKeySize(rows_, row_);
  }
  const Tuple& key() const { return computed_ ? (*computed_)->key() : *key_; }
  int32_t type() const {
    if (computed_) return (*computed_)->type();
    return static_cast<int32_t>(rows_.isText(value_) ? SymbolKind::Strg : SymbolKind::Numb);
  }
  std::string valueText() const {
    return computed_ ? (*computed_)->toString(4) : entryOfRow(rows_, row_)->toString(4);
  }
  // Numbers by value: the parameter keeps no entry object for them.
  void addTo(Symbol& symbol, const TuplePtr& member) const {
    if (!computed_)
      addCellEntry(symbol, member ? member : key_, rows_, value_);
    else if ((*computed_)->type() == static_cast<int32_t>(SymbolKind::Numb))
      symbol.addNumber(member ? member : std::make_shared<Tuple>((*computed_)->key()),
                       (*computed_)->asNumber());
    else
      symbol.addEntry(member ? (*computed_)->withKey(member) : *computed_);
  }

 private:
  const EntryTableValues& table_;
  const EntryRows& rows_;
  size_t passed_ = 0;  // the computed entries before the position
  const EntryPtr* computed_ = nullptr;
  size_t row_ = 0;
  TuplePtr key_;
  size_t value_ = 0;  // the value's cell
};

// Keyed values: each key must index the declared set, and goes under the
// member it matches; the first value fixes the type. A set made of the
// list's own keys holds every key once (`keys` tells the repeats dropped);
// over a given set, a key given before is dropped here, the symbol's own
// entries telling it, with the same warning.
template <typename Entries>
void assignByKey(const NodePtr& node, Symbol& symbol, Entries& entries, const Set& indexSet,
                 bool keysFromList, const EntryKeys& keys) {
  const TuplePtr reference = indexTupleReference(indexSet);
  const bool pseudo = indexSet.kind() == SetKind::Pseudo;
  const auto dim = static_cast<size_t>(indexSet.dim());
  RepeatedKeys repeats(&modelInstanceOf(node), entryPlace(node));
  symbol.reserveEntries(entries.size() - keys.droppedPositions.size());
  for (size_t position = 0; position < entries.size(); ++position) {
    entries.moveTo(position);
    if (keys.isDropped(position)) continue;
    const Tuple& key = entries.key();
    TuplePtr member;
    if (!keysFromList) {
      checkIndexTuple(node, key, indexSet, reference.get());
      if (!pseudo) {
        if (holdsNan(key.elems())) [[unlikely]]
          refuseNanKey(repeats.place(position));
        const int64_t found = memberPosition(node, indexSet, key, dim);
        member = differingMember(indexSet, key, found);
        if (symbol.ownEntryPosition(member ? *member : key, found) >= 0) {
          repeats.drop(key, position);
          continue;
        }
      }
    }
    if (position > 0 && entries.type() != symbol.kind())
      node->raise(ErrorKind::TypeError, "illegal type in element {} for symbol", entries.valueText());
    entries.addTo(symbol, member);
  }
  repeats.finish();
}

std::string_view listItemTypeName(const ListItem& item) {
  switch (item.index()) {
    case List::kTuple:
      return "tuple";
    case List::kEntry:
      return "entry";
    case List::kList:
      return "list";
    default:
      return "none";
  }
}

void addListValue(const NodePtr& node, Symbol& symbol, const TuplePtr& member,
                  const ListItem& item) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  if (!elem || !*elem)
    node->raise(ErrorKind::TypeError, "illegal type in element '{}' for symbol",
                listItemTypeName(item));
  switch ((*elem)->kind()) {
    case ElemKind::Number:
      symbol.addNumber(member, (*elem)->asNumber());
      break;
    case ElemKind::String:
      symbol.addEntry(makeEntry(member, (*elem)->asString()));
      break;
    case ElemKind::None:
    case ElemKind::Name:
    case ElemKind::Symbol:
    case ElemKind::Term:
      std::cerr << "not support yet" << std::endl;
      break;
    case ElemKind::Bool:
    case ElemKind::TermMatrix:
      break;
  }
}

}  // namespace

const NodePtr& initParamFromList(const NodePtr& node, const std::string& name, const ListPtr& list,
                          const IdxSetPtr& description) {
  if (!list) node->raise(ErrorKind::TypeError, "values of parameter '{}' are missing", name);
  SetPtr indexSet;
  if (description) indexSet = buildIndexSet(&modelInstanceOf(node), *description);
  ListPtr values = list;
  if (list->isListList() && !list->empty()) values = list->listAt(0);
  const auto count = static_cast<int64_t>(values->size());
  if (!description) {
    if (count > std::numeric_limits<int32_t>::max())
      node->raise(ErrorKind::ValueError, "too many values for parameter '{}'", name);
    indexSet = std::make_shared<SetRange>(0, static_cast<int32_t>(count) - 1, 1);
  } else if (indexSet->count() != count) {
    node->raise(ErrorKind::ValueError,
                "member size of index set should be the same with the right-hand side values");
  }
  SymbolPtr symbol = declareSymbol(node, name, 0, indexSet, indexSet->count(), nullptr);
  const TuplePtr pattern = description ? description->pattern : std::make_shared<Tuple>();
  size_t used = 0;
  forEachMember(*indexSet, pattern, [&](const TuplePtr& member) {
    if (static_cast<int64_t>(used) >= count) return;
    addListValue(node, *symbol, member, (*values)[used++]);
  });
  node->setVoid();
  return node;
}

namespace {

// The keys of a list's entries; no set when the first entry has no key.
EntryKeys listKeySet(const NodePtr& node, const List& list) {
  if (entryItem(node, list, 0)->key().empty()) return {};
  return entryKeys(
      &modelInstanceOf(node), list.size(),
      [&](size_t position) -> const Tuple& { return entryItem(node, list, position)->key(); },
      entryPlace(node));
}

// The keys of a table's entries, the rows' keys read from their cells.
EntryKeys tableKeySet(const NodePtr& node, const EntryTableValues& table) {
  const EntryRows& rows = *table.rows;
  const size_t firstKeySize =
      table.isComputed(0, 0) ? table.computed[0]->key().size() : entryKeySize(rows, 0);
  KeySetBuilder keys(&modelInstanceOf(node), firstKeySize, table.size(), entryPlace(node));
  size_t position = 0;
  forEachTableEntry(
      table, [&](const EntryPtr& entry) { keys.add(entry->key().elems(), position++); },
      [&](size_t row) { keys.add(rows, rows.rowStart(row), entryKeySize(rows, row), position++); });
  SetPtr set = keys.build();
  return {std::move(set), keys.droppedRows()};
}

// The entries of the declaration's data when it is an entry table, with the
// work step of its node; else none.
std::optional<EntryTableValues> tableEntries(const NodePtr& data) {
  if (data->instruction() != i_entry_table) return std::nullopt;
  countWorkSteps();
  return evalEntryTable(data);
}

// Whether the declaration reads the table's entries as they are. It takes
// their list when they go on from another list, or when the first is a
// computed one that has no key (values given in order) or holds a set.
bool readsEntriesInPlace(const EntryTableValues& table) {
  if (table.start) return false;
  if (!table.isComputed(0, 0)) return true;
  const Entry& first = *table.computed[0];
  return !first.key().empty() && first.type() != static_cast<int32_t>(SymbolKind::Set);
}

// param name {index} := entries [default value];
const NodePtr& declareByEntries(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  ModelInstance* instance = &modelInstanceOf(node);
  SetPtr indexSet = buildIndexSet(instance, *description);
  // An entry table's entries are read as they are: no list is made of them.
  std::optional<EntryTableValues> table = tableEntries(node->child(2));
  ListPtr list = table ? ListPtr{} : requireList(node, 2, "values of a parameter");
  NodePtr defaultNode = node->evalChild(3);
  EntryPtr defaultEntry = defaultNode->kind() == ValueKind::Void ? EntryPtr{} : defaultNode->asEntry();
  if (table && !readsEntriesInPlace(*table)) {
    list = std::make_shared<List>();
    appendTableEntries(*table, *list);
    table.reset();
  }

  if (!table && (!list->isEntryList() || list->empty()))
    node->raise(ErrorKind::ValueError, "values in parameter list missing, probably wrong read template");
  bool keysFromList = false;
  EntryKeys keys;
  if (indexSet->kind() == SetKind::Pseudo) {
    locateErrors(node, [&] { keys = table ? tableKeySet(node, *table) : listKeySet(node, *list); });
    if (keys.set) {
      indexSet = keys.set;
      keysFromList = true;
    }
  }
  // A table's first entry has a key, and holds a number or a text.
  const Entry* first = table ? nullptr : entryItem(node, *list, 0).get();
  if (first && first->type() == static_cast<int32_t>(SymbolKind::Set)) {
    // A read of a file without data lines: the parameter exists, without entries.
    declareSymbol(node, name, defaultEntry ? defaultEntry->type() : 0, indexSet, 0, defaultEntry);
    node->setVoid();
    return node;
  }
  if (indexSet->count() == 0) node->raise(ErrorKind::IndexError, "empty index set for parameter");
  const size_t count = table ? table->size() : list->size();
  // The parameter is declared once its entries are in: a refused declaration declares nothing.
  SymbolPtr symbol = makeSymbol(modelInstanceOf(node), name, 0, indexSet, static_cast<int64_t>(count), defaultEntry);
  if (table) {
    TableEntries entries(*table);
    assignByKey(node, *symbol, entries, *indexSet, keysFromList, keys);
  } else if (list->size() >= 2 && first->key().empty() && indexSet->dim() >= 1) {
    assignInOrder(node, *symbol, *list, *indexSet, description->pattern);
  } else {
    ListedEntries entries(node, *list);
    assignByKey(node, *symbol, entries, *indexSet, keysFromList, keys);
  }
  registerSymbol(node, symbol);
  node->setVoid();
  return node;
}

}  // namespace

const NodePtr& i_newsym_para1(const NodePtr& node) {
  declareLocated(node, "parameter", 0, [&] { declareByEntries(node); });
  return node;
}

// The instruction form of initParamFromList: name, values and, optionally, the index set.
const NodePtr& i_newsym_parm_bylist(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  ListPtr list = requireList(node, 1, "values of a parameter");
  IdxSetPtr description = node->childCount() > 2 ? node->childIdxSet(2) : IdxSetPtr{};
  return initParamFromList(node, name, list, description);
}

}  // namespace core
