// Parameter declarations from entry lists: keyed entries, values assigned to
// the members in order, and plain lists of values.
#include <cstdio>
#include <iostream>
#include <limits>

#include "instance/ModelInstance.h"
#include "instructions/DeclareParam.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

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

// Whether the key has the reference's length and component kinds.
bool keyMatchesReference(const Tuple& key, const Tuple* reference) {
  if (!reference || key.size() != reference->size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (key[i]->kind() != (*reference)[i]->kind()) return false;
  return true;
}

// Keyed values: each key must index the declared set; the first value fixes
// the type. A set made of the list's own keys holds every key: a key that
// also agrees in kind with the set's first member needs no further check.
void assignByKey(const NodePtr& node, Symbol& symbol, const List& list, const Set& indexSet,
                 bool keysFromList) {
  const TuplePtr reference = indexTupleReference(indexSet);
  const bool pseudo = indexSet.kind() == SetKind::Pseudo;
  const auto dim = static_cast<size_t>(indexSet.dim());
  symbol.reserveEntries(list.size());
  for (size_t position = 0; position < list.size(); ++position) {
    const EntryPtr& entry = entryItem(node, list, position);
    const Tuple& key = entry->key();
    const bool checked = keysFromList && keyMatchesReference(key, reference.get());
    if (!checked) checkIndexTuple(node, key, indexSet, reference.get());
    if (!pseudo && !checked) {
      bool member = false;
      locateErrors(node, [&] { member = dim == key.size() && indexSet.indexOf(key, 0) >= 0; });
      if (!member)
        node->raise(ErrorKind::NameError, "invalid element {} for symbol", key.toString(0, false));
    }
    if (position > 0 && entry->type() != symbol.kind())
      node->raise(ErrorKind::TypeError, "illegal type in element {} for symbol", entry->toString(4));
    symbol.addEntry(entry);
  }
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

SetPtr paramEntryKeySet(ModelInstance* instance, const ListPtr& entries) {
  if (entries->empty()) return {};
  const auto* first = std::get_if<EntryPtr>(&(*entries)[0]);
  if (!first || !*first || (*first)->key().empty()) return {};
  return makeSetFromList(instance, entries, kKeepDuplicates);
}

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

// param name {index} := entries [default value];
const NodePtr& declareByEntries(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  ModelInstance* instance = &modelInstanceOf(node);
  SetPtr indexSet = buildIndexSet(instance, *description);
  ListPtr list = requireList(node, 2, "values of a parameter");
  NodePtr defaultNode = node->evalChild(3);
  EntryPtr defaultEntry = defaultNode->kind() == ValueKind::Void ? EntryPtr{} : defaultNode->asEntry();

  if (!list->isEntryList() || list->empty())
    node->raise(ErrorKind::ValueError, "values in parameter list missing, probably wrong read template");
  bool keysFromList = false;
  if (indexSet->kind() == SetKind::Pseudo) {
    SetPtr keys;
    locateErrors(node, [&] { keys = paramEntryKeySet(instance, list); });
    if (keys) {
      indexSet = keys;
      keysFromList = true;
    }
  }
  const Entry& first = *entryItem(node, *list, 0);
  if (first.type() == static_cast<int32_t>(SymbolKind::Set)) {
    // A read of a file without data lines: the parameter exists, without entries.
    declareSymbol(node, name, defaultEntry ? defaultEntry->type() : 0, indexSet, 0, defaultEntry);
    node->setVoid();
    return node;
  }
  if (indexSet->count() == 0) node->raise(ErrorKind::IndexError, "empty index set for parameter");
  SymbolPtr symbol = declareSymbol(node, name, 0, indexSet, static_cast<int64_t>(list->size()),
                                   defaultEntry);
  if (list->size() >= 2 && first.key().empty() && indexSet->dim() >= 1) {
    assignInOrder(node, *symbol, *list, *indexSet, description->pattern);
  } else {
    assignByKey(node, *symbol, *list, *indexSet, keysFromList);
  }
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
