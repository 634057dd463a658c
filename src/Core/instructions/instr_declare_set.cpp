// Set declarations: one set per member of an index set from a set
// expression, sets from keyed set entries, and the partition of an index set
// into classes.
#include <unordered_map>
#include <vector>

#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "sets/KeySetBuilder.h"
#include "interp/ControlInstructions.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "values/Entry.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

constexpr int32_t kSetKind = static_cast<int32_t>(SymbolKind::Set);

SetPtr memberSet(const NodePtr& node, const IdxSet& description) {
  return buildIndexSet(&modelInstanceOf(node), description);
}

[[noreturn]] void raiseEmptyIndexSet(const NodePtr& node) {
  node->raise(ErrorKind::IndexError, "empty index set for set");
}

// Item `position` of a declaration's set entries; TypeError when it is none.
const EntryPtr& setEntryAt(const NodePtr& node, const List& entries, size_t position) {
  const auto* entry = std::get_if<EntryPtr>(&entries[position]);
  if (!entry || !*entry) node->raise(ErrorKind::TypeError, "set entries must be keyed sets");
  return *entry;
}

// Tuples as hash keys by value.
struct TupleHash {
  size_t operator()(const TuplePtr& tuple) const { return tuple->hash(); }
};
struct TupleEqual {
  bool operator()(const TuplePtr& a, const TuplePtr& b) const { return a->equals(*b); }
};

// The members of each class, with the classes in the order first met.
struct Partition {
  std::vector<TuplePtr> keys;
  std::vector<ListPtr> members;
  std::unordered_map<TuplePtr, size_t, TupleHash, TupleEqual> classOf;

  void add(const TuplePtr& key, const TuplePtr& member) {
    auto [it, isNew] = classOf.emplace(key, keys.size());
    if (isNew) {
      keys.push_back(key);
      members.push_back(std::make_shared<List>(member));
    } else {
      members[it->second]->append(List::kTuple, makeTuple(*member));
    }
  }
};

// set name {index} := set expression; the expression is evaluated once per member.
void declareSetsByExpression(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  SetPtr indexSet = memberSet(node, *description);
  SymbolPtr symbol = declareSymbol(node, name, kSetKind, indexSet, indexSet->count(), nullptr);
  if (indexSet->count() == 0) raiseEmptyIndexSet(node);
  checkFixedIndexTuple(node->child(1), description->pattern);
  forEachBoundMember(node, *indexSet, description->pattern, [&](const TuplePtr& member) {
    symbol->addEntry(makeEntry(member, node->childSet(2)));
  });
}

// set name {index} := key set, key set, ...; an unindexed form takes the keys
// as index set. A key given twice keeps the set given first, with a warning.
void declareSetsByEntries(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  SetPtr indexSet = memberSet(node, *description);
  ListPtr entries = requireList(node, 2, "entries of a set");
  if (indexSet->count() == 0) raiseEmptyIndexSet(node);
  const KeySetBuilder::RowPlace place = statementRows(node, "entry", "the sets");
  EntryKeys keys;
  const bool keysFromList = indexSet->dim() == 0;
  if (keysFromList) {
    locateErrors(node, [&] {
      const auto keyOf = [&](size_t position) -> const Tuple& {
        return setEntryAt(node, *entries, position)->key();
      };
      keys = entryKeys(&modelInstanceOf(node), entries->size(), keyOf, place);
    });
    indexSet = keys.set;
  }
  // The symbol is declared once its entries are in: a refused declaration declares nothing.
  SymbolPtr symbol =
      makeSymbol(modelInstanceOf(node), name, kSetKind, indexSet, static_cast<int64_t>(entries->size()), nullptr);
  RepeatedKeys repeats(&modelInstanceOf(node), place);
  for (size_t position = 0; position < entries->size(); ++position) {
    if (keys.isDropped(position)) continue;
    const EntryPtr& entry = setEntryAt(node, *entries, position);
    const Tuple& key = entry->key();
    checkIndexTuple(node, key, *indexSet);
    if (holdsNan(key.elems())) [[unlikely]]
      refuseNanKey(place(position));
    int64_t found = -1;
    locateErrors(node, [&] {
      found = static_cast<size_t>(indexSet->dim()) == key.size() ? indexSet->indexOf(key, 0) : -1;
    });
    if (found < 0)
      node->raise(ErrorKind::NameError, "Invalid element {} for symbol", keyText(key));
    // Under the member the key matches, where the member finds it.
    const TuplePtr member = differingMember(*indexSet, key, found);
    if (!keysFromList && symbol->ownEntryPosition(member ? *member : key, found) >= 0) {
      repeats.drop(key, position);
      continue;
    }
    symbol->addEntry(member ? entry->withKey(member) : entry);
  }
  repeats.finish();
  registerSymbol(node, symbol);
}

// set name := partition {index} by <class>: one set of members per class.
void declareSetPartition(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  SetPtr indexSet = memberSet(node, *description);
  if (indexSet->count() == 0) raiseEmptyIndexSet(node);
  checkFixedIndexTuple(node->child(1), description->pattern);

  Partition partition;
  forEachBoundMember(node, *indexSet, description->pattern, [&](const TuplePtr& member) {
    partition.add(makeTuple(*node->childTuple(2)), member);
  });

  ModelInstance* instance = &modelInstanceOf(node);
  auto keyList = std::make_shared<List>();
  for (const TuplePtr& key : partition.keys) keyList->append(List::kTuple, key);
  SetPtr keySet;
  locateErrors(node, [&] { keySet = makeSetFromList(instance, keyList, kKeepDuplicates); });
  SymbolPtr symbol = declareSymbol(node, name, kSetKind, keySet, keySet->count(), nullptr);
  for (size_t i = 0; i < partition.keys.size(); ++i) {
    SetPtr members;
    locateErrors(node, [&] {
      members = makeSetFromList(instance, partition.members[i], kKeepDuplicates);
    });
    symbol->addEntry(makeEntry(partition.keys[i], members));
  }
}

}  // namespace

// A declaration that runs out of memory says which set it was building.
const NodePtr& i_newsym_set1(const NodePtr& node) {
  declareLocated(node, "set", 0, [&] { declareSetsByExpression(node); });
  node->setVoid();
  return node;
}

const NodePtr& i_newsym_set2(const NodePtr& node) {
  declareLocated(node, "set", 0, [&] { declareSetsByEntries(node); });
  node->setVoid();
  return node;
}

const NodePtr& i_newsym_set_partition(const NodePtr& node) {
  declareLocated(node, "set", 0, [&] { declareSetPartition(node); });
  node->setVoid();
  return node;
}

}  // namespace core
