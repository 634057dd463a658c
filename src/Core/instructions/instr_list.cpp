// List instructions: element, tuple and entry lists built from the grammar's
// left-nested chains, single entries, subsets and power sets, table lines,
// and numeric matrix literals.
#include <algorithm>
#include <limits>

#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/EntryTableValues.h"
#include "instructions/InstrSupport.h"
#include "interp/TermMatrixOps.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Gives null for a node without a parser, and appendSubsets hands that null on to setSubsets.
ModelInstance* instanceOfNode(const NodePtr& node) {
  return node->parser() ? node->parser()->instance() : nullptr;
}

// The list item a value becomes inside an element list.
std::pair<int32_t, ListItem> valueToListItem(const NodePtr& value) {
  // A null term, term matrix or list leaves the switch by `break` and ends in the raise below, so
  // the items returned for those kinds hold a non-null pointer.
  switch (value->kind()) {
    case ValueKind::Number:
      return {List::kElem, sharedNumberElem(value->asNumber())};
    case ValueKind::String:
      return {List::kElem, makeElem(value->asString())};
    case ValueKind::Name:
      return {List::kElem, makeElem(value->asName())};
    case ValueKind::Term:
      if (value->asTerm()) return {List::kElem, makeElem(value->asTerm())};
      break;
    case ValueKind::Bool:
      return {List::kElem, makeBoolElem(value->asBool())};
    case ValueKind::Symbol:
      return {List::kElem, makeElem(value->asSymbol())};
    case ValueKind::NmTerm:
      if (value->asNmTerm()) return {List::kElem, makeElem(value->asNmTerm())};
      break;
    case ValueKind::List:
      // The nested list is shared with the node that made it, not copied. While the outer list
      // lives, the inner node's use count stays above one, so reusableList will not empty it under
      // the holder.
      if (value->asList()) return {List::kList, value->asList()};
      break;
    default:
      break;
  }
  value->raise(ErrorKind::TypeError, "unsupported type");
}

// Stacked rows win when a node carries both marks. numericLiteral later reads this layout to
// decide how the items form rows.
int32_t layoutOf(const CodeNode& node) {
  if (node.stackedRows()) return List::kStacked;
  if (node.singleRow()) return List::kSideBySide;
  return List::kNoLayout;
}

// The item a chain node's value gives, by the chain's sort.
enum class Sort { Elem, Tuple, Entry };

// The kind returned is the tag to pass to List::append. Sort::Elem can give kElem or kList from
// one item to the next, while the other two sorts give one fixed kind.
std::pair<int32_t, ListItem> chainItem(const NodePtr& node, int32_t index, Sort sort) {
  switch (sort) {
    case Sort::Elem:
      return valueToListItem(node->evalChild(index));
    case Sort::Tuple:
      return {List::kTuple, requireTuple(node, index, "item of a tuple list")};
    case Sort::Entry: {
      EntryPtr entry =
          evalChildOf(node, index, ValueKind::Entry, "item of an entry list")->asEntry();
      // The kind check alone is not enough: a node of kind Entry may still hold a null pointer.
      if (!entry) node->raise(ErrorKind::TypeError, "item of an entry list must be an entry");
      return {List::kEntry, entry};
    }
  }
  node->raise(ErrorKind::TypeError, "unsupported type");
}

// Items of a head list (a read result, a subsets list...) that start a chain.
void appendHeadItems(const NodePtr& head, const List& from, Sort sort, List& into) {
  // An element chain accepts a head of elements or of nested lists, and the two may be mixed
  // within it. A head list of another kind adds nothing and raises nothing.
  if (sort == Sort::Elem) {
    if (from.listKind != List::kElem && from.listKind != List::kList) return;
    for (const ListItem& item : from) {
      if (std::holds_alternative<ElemPtr>(item))
        into.append(List::kElem, item);
      else if (std::holds_alternative<ListPtr>(item))
        into.append(List::kList, item);
      else
        head->raise(ErrorKind::TypeError, "unsupported type");
    }
    return;
  }
  const int32_t wanted = sort == Sort::Tuple ? List::kTuple : List::kEntry;
  for (const ListItem& item : from) {
    // The variant index is compared with the kind constant, so List::kTuple and List::kEntry must
    // stay equal to the positions of those alternatives in ListItem. Copying stops at the first
    // item of another sort.
    if (static_cast<int32_t>(item.index()) != wanted) break;
    into.append(wanted, item);
  }
}

// Gathers the items of a left-nested chain of `add` nodes ending in a `create`
// node (or in any node whose value is a list), in source order, without
// recursing through the chain: items are appended last first and the list is
// reversed once at the end.
// The list the chain node's previous run made, emptied for refilling, when
// nothing but the node holds it; else a new list.
ListPtr reusableList(const NodePtr& node) {
  if (node->kind() == ValueKind::List) {
    ListPtr& held = node->asList();
    // A count of one means no variable, entry or outer list shares the list, so emptying it cannot
    // change a value someone else still reads.
    if (held && held.use_count() == 1) {
      // The move leaves the node with kind List and a null pointer until the caller's setList. If
      // an item raises in between, the node stays that way, which is why readers test asList() as
      // well as the kind.
      ListPtr list = std::move(held);
      list->clear();
      // itemKinds runs parallel to the items and is read by item position, so it must be emptied
      // together with them.
      list->itemKinds.clear();
      list->listKind = List::kNone;
      list->blockLayout = List::kNoLayout;
      return list;
    }
  }
  return std::make_shared<List>();
}

// For the items 1, 2, 3 the tree is add(add(create(1), 2), 3): the walk collects 3, 2, 1 and the
// reversal restores 1, 2, 3. Only the item children of the inner add nodes are evaluated, and
// those nodes get no list of their own.
ListPtr collectChain(const NodePtr& node, Instruction add, Instruction create, Sort sort) {
  ListPtr collected = reusableList(node);
  // The whole list takes its kind from this item, which is the last one in the source, not the
  // first.
  auto [listKind, item] = chainItem(node, 1, sort);
  collected->append(listKind, std::move(item));
  NodePtr current = node->child(0);
  while (current->instruction() == add) {
    auto [kind, next] = chainItem(current, 1, sort);
    collected->append(kind, std::move(next));
    current = current->child(0);
  }
  const ListPtr* head = nullptr;
  if (current->instruction() == create) {
    auto [kind, last] = chainItem(current, 0, sort);
    collected->append(kind, std::move(last));
  } else {
    // The head stands first in the source but is fetched after the chain's own items have been
    // evaluated.
    head = &listToGoOnFrom(current);
  }
  // The copy loop below pairs itemKinds[i] with item i after this call, so the reversal has to
  // keep both sequences in step.
  collected->reverse();
  collected->listKind = listKind;
  if (!head) return collected;
  // The head list belongs to another node, so its items go into a new list instead of the chain
  // being appended to it. A head of 3 items and a chain of 2 reserve 5 places.
  auto list = std::make_shared<List>();
  list->reserve((*head)->size() + collected->size());
  appendHeadItems(node, **head, sort, *list);
  for (size_t i = 0; i < collected->size(); ++i)
    list->append(collected->itemKinds[i], (*collected)[i]);
  list->listKind = listKind;
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Element, tuple and entry lists

namespace {

// What i_elem_list_new makes of its evaluated child.
void setOneItemValue(const NodePtr& node, const NodePtr& value) {
  // A matrix as the sole item becomes the node's value itself, not a list of one, so callers
  // cannot assume that the node holds a list afterwards. Null matrices fall through to
  // valueToListItem, which raises.
  if (value->kind() == ValueKind::NdNumber && value->asNdNumber()) {
    node->setNdNumber(copyNumericMatrix(*value->asNdNumber()));
    return;
  }
  if (value->kind() == ValueKind::NmTerm && value->asNmTerm()) {
    node->setNmTerm(cloneTermMatrix(*value->asNmTerm()));
    return;
  }
  auto [kind, item] = valueToListItem(value);
  auto list = std::make_shared<List>();
  list->append(kind, std::move(item));
  list->blockLayout = layoutOf(*node);
  node->setList(std::move(list));
}

// Only numbers and strings count as components. A string is kept as a pointer into the evaluated
// node, so the component is valid only while that node keeps its value.
bool readComponent(const NodePtr& value, TupleComponents::Component& out) {
  if (value->kind() == ValueKind::Number) {
    out = {value->asNumber(), nullptr};
    return true;
  }
  if (value->kind() == ValueKind::String) {
    out = {0, &value->asString()};
    return true;
  }
  return false;
}

}  // namespace

// A component is a number exactly when its text pointer is null. With no components the answer is
// true.
bool TupleComponents::allNumbers() const {
  for (size_t k = 0; k < count; ++k)
    if (items[k].text) return false;
  return true;
}

// Needs the components while the nodes they point into still hold their strings. It refills the
// tuple of the node's earlier run when reusableTuple offers one, and otherwise makes a new one.
void fillTuple(const NodePtr& tupleNode, const TupleComponents& components) {
  const size_t count = components.count;
  Tuple* tuple = reusableTuple(tupleNode, count);
  if (!tuple) {
    TuplePtr made = makePooled<Tuple>(count, ElemPtr());
    tuple = made.get();
    // The raw pointer taken above stays valid after the move, because the node now owns the tuple.
    tupleNode->setTuple(std::move(made));
  }
  for (size_t i = 0; i < count; ++i) {
    // Components are stored last first, so they are read from the back: with 3 of them, position 0
    // takes items[2] and position 2 takes items[0].
    const TupleComponents::Component& c = components.items[count - 1 - i];
    if (c.text)
      tuple->set(static_cast<int32_t>(i), makeElem(*c.text));
    else
      tuple->setNumber(i, c.number);
  }
}

// Tries to read a tuple's items without building a list. Components means `out` is filled and no
// list was made; ListMade means the child already has its value; NotElemList is returned before
// any item is evaluated, so the caller can still evaluate the child the ordinary way.
TupleItems evalTupleItems(const NodePtr& tupleNode, TupleComponents& out) {
  out.count = 0;
  const NodePtr& listNode = tupleNode->child(0);
  if (listNode->instruction() == i_elem_list_new) {
    const NodePtr& value = listNode->evalChild(0);
    if (!readComponent(value, out.items[0])) {
      // The item is already evaluated, so the child's value is set from it here instead of running
      // i_elem_list_new, which would evaluate it again. ListMade also covers a matrix value.
      setOneItemValue(listNode, value);
      return TupleItems::ListMade;
    }
    out.count = 1;
    return TupleItems::Components;
  }
  if (listNode->instruction() != i_elem_list_add) return TupleItems::NotElemList;

  // The items in the order the chain evaluates them: last first.
  constexpr size_t kMaxItems = TupleComponents::kMax;
  const NodePtr* items[kMaxItems];
  size_t count = 0;
  const CodeNode* current = listNode.get();
  while (current->instruction() == i_elem_list_add) {
    // The extra one keeps a slot free for the item of the closing i_elem_list_new. With kMax at 4,
    // three add nodes fit and a fourth gives up.
    if (count + 1 >= kMaxItems) return TupleItems::NotElemList;
    items[count++] = &current->child(1);
    current = current->child(0).get();
  }
  if (current->instruction() != i_elem_list_new) return TupleItems::NotElemList;
  items[count++] = &current->child(0);

  for (size_t k = 0; k < count; ++k) {
    const NodePtr& value = evalNode(*items[k]);
    if (readComponent(value, out.items[k])) continue;
    // Another kind of item: the list is made as i_elem_list_add makes it.
    ListPtr list = reusableList(listNode);
    int32_t firstKind = List::kElem;
    // Items read so far are turned into list elements from their components, and item k reuses
    // `value`, so nothing is evaluated twice. For (a, 2, 3) with `a` a name, 3 and 2 are replayed,
    // `a` is added at k = 2, and the reversal gives a, 2, 3.
    for (size_t j = 0; j < k; ++j) {
      const TupleComponents::Component& c = out.items[j];
      list->append(List::kElem, c.text ? makeElem(*c.text) : sharedNumberElem(c.number));
    }
    for (size_t j = k; j < count; ++j) {
      auto [kind, item] = valueToListItem(j == k ? value : evalNode(*items[j]));
      // Index 0 is the last item in the source, so the list gets the same kind that collectChain
      // would give it.
      if (j == 0) firstKind = kind;
      list->append(kind, std::move(item));
    }
    list->reverse();
    list->listKind = firstKind;
    list->blockLayout = layoutOf(*listNode);
    listNode->setList(std::move(list));
    return TupleItems::ListMade;
  }
  out.count = count;
  return TupleItems::Components;
}

const NodePtr& i_elem_list_new(const NodePtr& node) {
  setOneItemValue(node, node->evalChild(0));
  return node;
}

const NodePtr& i_elem_list_add(const NodePtr& node) {
  ListPtr list = collectChain(node, i_elem_list_add, i_elem_list_new, Sort::Elem);
  // The layout is set after collecting, since a reused list comes back with its layout reset and a
  // head list's layout is not carried over.
  list->blockLayout = layoutOf(*node);
  node->setList(std::move(list));
  return node;
}

const NodePtr& i_tuple_list_new(const NodePtr& node) {
  node->setList(std::make_shared<List>(requireTuple(node, 0, "item of a tuple list")));
  return node;
}

const NodePtr& i_tuple_list_add(const NodePtr& node) {
  node->setList(collectChain(node, i_tuple_list_add, i_tuple_list_new, Sort::Tuple));
  return node;
}

const NodePtr& i_entry_list_new(const NodePtr& node) {
  auto [kind, item] = chainItem(node, 0, Sort::Entry);
  auto list = std::make_shared<List>();
  list->append(kind, std::move(item));
  node->setList(std::move(list));
  return node;
}

const NodePtr& i_entry_list_add(const NodePtr& node) {
  node->setList(collectChain(node, i_entry_list_add, i_entry_list_new, Sort::Entry));
  return node;
}

// The entries of an entry table, in order.
const NodePtr& i_entry_table(const NodePtr& node) {
  // The table is evaluated before the old list is taken from the node, so an error in a key or
  // value leaves the earlier list in place.
  const EntryTableValues table = evalEntryTable(node);
  ListPtr list = reusableList(node);
  appendTableEntries(table, *list);
  node->setList(std::move(list));
  return node;
}

const NodePtr& i_entry(const NodePtr& node) {
  TuplePtr key = requireTuple(node, 0, "key of an entry");
  NodePtr value = node->evalChild(1);
  switch (value->kind()) {
    case ValueKind::Number:
      node->setEntry(makeEntry(key, value->asNumber()));
      break;
    case ValueKind::String:
      node->setEntry(makeEntry(key, value->asString()));
      break;
    case ValueKind::Set:
      if (!value->asSet()) value->raise(ErrorKind::TypeError, "unsupported type");
      node->setEntry(makeEntry(key, value->asSet()));
      break;
    case ValueKind::Name:
      node->child(0)->raise(ErrorKind::NameError, "unknown symbol '{}'", value->asName());
    default:
      node->child(1)->raise(ErrorKind::TypeError, "unsupported type");
  }
  return node;
}

// ---------------------------------------------------------------------------
// Subsets and power sets

namespace {

void appendSubsets(const NodePtr& node, const SetPtr& set, int64_t from, int64_t to,
                   ListPtr& list) {
  // Sizes are passed on as uint32_t, so the upper size is checked before the loop narrows it. Both
  // ends of the range are included, and one list and one counter serve all sizes.
  if (to > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
    node->raise(ErrorKind::MemoryError, "subsets of {} members are too many to build", to);
  int64_t counter = 0;
  locateErrors(node, [&] {
    for (int64_t k = from; k <= to; ++k)
      setSubsets(instanceOfNode(node), set, static_cast<uint32_t>(k), list, counter);
  });
}

}  // namespace

const NodePtr& i_entry_list_subsets(const NodePtr& node) {
  SetPtr set = requireSet(node, 0, "set of subsets");
  const int64_t card = set->count();
  const int64_t lo = checkIntegerArg(node, 1, "size for subsets");
  const int64_t hi = checkIntegerArg(node, 2, "size for subsets");
  if (card < 1) node->raise(ErrorKind::ValueError, "tried to build subsets of empty set");
  // An upper size of -1 asks for the single size `lo`. With 5 members, lo = 3 gives end = 3; lo =
  // 7 is capped to end = 5, so the next test fails and names 1 to 5 as the valid range.
  const int64_t end = hi == -1 ? std::min(lo, card) : hi;
  if (lo < 1 || lo > end)
    node->raise(ErrorKind::RuntimeError, "illegal size for subsets {}, should be between 1 and {}",
                lo, end);
  // Only an explicit upper size can get here: with 5 members, sizes 2 to 7 raise and report that 7
  // should lie between 2 and 5.
  if (end > card)
    node->raise(ErrorKind::RuntimeError, "illegal size for subsets {}, should be between {} and {}",
                end, lo, card);
  ListPtr list;
  appendSubsets(node, set, lo, end, list);
  // The list starts as null and is left to setSubsets to create; if it is still null, the node
  // gets an empty list.
  node->setList(list ? list : std::make_shared<List>());
  return node;
}

const NodePtr& i_entry_list_powerset(const NodePtr& node) {
  SetPtr set = requireSet(node, 0, "set of a power set");
  if (set->count() < 1)
    node->raise(ErrorKind::RuntimeError, "tried to build power-set of empty set");
  ListPtr list;
  // Starting at size 0 includes the empty subset: 3 members give 1 + 3 + 3 + 1 = 8 subsets.
  appendSubsets(node, set, 0, set->count(), list);
  node->setList(list ? list : std::make_shared<List>());
  return node;
}

// ---------------------------------------------------------------------------
// Tables

const NodePtr& i_matrix_list_new(const NodePtr& node) {
  ListPtr keys = requireList(node, 0, "row keys of a table line");
  ListPtr values = requireList(node, 1, "values of a table line");
  // Table lines are kept flat, a key list followed by its value list, so each line takes two
  // items. i_list_matrix relies on this pairing.
  auto lines = std::make_shared<List>();
  lines->append(List::kList, keys);
  lines->append(List::kList, values);
  node->setList(std::move(lines));
  return node;
}

// A table of many lines is a deep chain: the lines are appended bottom-up in
// a loop, each chain node left holding the same growing list.
const NodePtr& i_matrix_list_add(const NodePtr& node) {
  // The chain is gathered from the last line back to the first, so the loop below walks it in
  // reverse to append in source order.
  std::vector<NodePtr> chain{node};
  NodePtr current = node->child(0);
  while (current->instruction() == i_matrix_list_add) {
    chain.push_back(current);
    current = current->child(0);
  }
  const NodePtr& first = evalNode(current);
  if (first->kind() != ValueKind::List || !first->asList())
    chain.back()->raise(ErrorKind::TypeError, "table lines must be a list, not '{}'",
                        first->kindName(true));
  // This is the base node's own list, and the lines are appended to it in place. i_matrix_list_new
  // makes a fresh list whenever it runs, which keeps lines from piling up over repeated runs.
  ListPtr lines = first->asList();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const NodePtr& level = *it;
    ListPtr keys = requireList(level, 1, "row keys of a table line");
    ListPtr values = requireList(level, 2, "values of a table line");
    lines->append(List::kList, keys);
    lines->append(List::kList, values);
    level->setList(lines);
  }
  return node;
}

namespace {

// A wrong item type and a null list raise the same error at the node passed in. The reference
// returned lives only as long as the item's list.
const List& lineList(const NodePtr& node, const ListItem& item) {
  const auto* list = std::get_if<ListPtr>(&item);
  if (!list || !*list) node->raise(ErrorKind::TypeError, "table line parts must be lists");
  return **list;
}

const Elem& tableElem(const NodePtr& node, const ListItem& item) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  if (!elem || !*elem) node->raise(ErrorKind::TypeError, "unsupported type: list");
  return **elem;
}

}  // namespace

const NodePtr& i_list_matrix(const NodePtr& node) {
  ListPtr head = requireList(node, 0, "head of a table");
  ListPtr lines = requireList(node, 1, "lines of a table");
  const size_t columns = head->size();
  // An odd count means some key list has no value list to pair with.
  if (lines->size() % 2 != 0) node->raise(ErrorKind::TypeError, "table line without values");
  auto entries = std::make_shared<List>();
  // One entry per line and column: 4 items are 2 lines, and with 3 columns that reserves 6
  // entries.
  entries->reserve(lines->size() / 2 * columns);
  for (size_t line = 0; line + 1 < lines->size(); line += 2) {
    const List& keys = lineList(node, (*lines)[line]);
    const List& values = lineList(node, (*lines)[line + 1]);
    if (values.size() != columns)
      node->raise(ErrorKind::RuntimeError,
                  "wrong number of entries ({}) in table line, expected {} entries", values.size(),
                  columns);
    for (size_t j = 0; j < columns; ++j) {
      // The key is the row's keys followed by the column heading: row keys 1, 2 under heading `a`
      // give the key (1, 2, a).
      auto key = std::make_shared<Tuple>();
      key->reserve(keys.size() + 1);
      for (const ListItem& k : keys) key->push_back(makeElem(tableElem(node, k)));
      key->push_back(makeElem(tableElem(node, (*head)[j])));
      // Passing the lines' node places an error about a value at the lines, while errors about
      // keys and headings are raised at the table.
      const Elem& value = tableElem(node->child(1), values[j]);
      switch (value.kind()) {
        case ElemKind::Number:
          entries->append(List::kEntry, makeEntry(key, value.asNumber()));
          break;
        case ElemKind::String:
          entries->append(List::kEntry, makeEntry(key, value.asString()));
          break;
        case ElemKind::Name:
          node->raise(ErrorKind::NameError, "unknown symbol '{}'", value.asName());
        default:
          node->child(1)->raise(ErrorKind::TypeError, "unsupported type: {}",
                                elementKindName(static_cast<int32_t>(value.kind())));
      }
    }
  }
  entries->listKind = List::kEntry;
  node->setList(std::move(entries));
  return node;
}

// ---------------------------------------------------------------------------
// Numeric matrix literals

namespace {

// The pointer is tested before isNumber is called, as an element item may be null. An empty row
// passes.
bool isNumberRow(const List& row) {
  return std::all_of(row.begin(), row.end(), [](const ListItem& item) {
    const auto* elem = std::get_if<ElemPtr>(&item);
    return elem && *elem && (*elem)->isNumber();
  });
}

// Null stands both for an item that is no list and for a null list, so numericLiteral can refuse
// either with one search.
const List* nestedList(const ListItem& item) {
  const auto* list = std::get_if<ListPtr>(&item);
  return list && *list ? list->get() : nullptr;
}

// The numeric matrix of a matrix literal, or empty when it is not one.
NumericMatrixPtr numericLiteral(const List& literal) {
  std::vector<const List*> rows;
  // A side-by-side literal must hold exactly one nested list, its single row, while a stacked one
  // holds a nested list per row. Without a layout the value is not treated as a numeric matrix.
  if (literal.blockLayout == List::kSideBySide) {
    if (literal.size() != 1) return {};
    rows.push_back(nestedList(literal.front()));
  } else if (literal.blockLayout == List::kStacked) {
    for (const ListItem& item : literal) rows.push_back(nestedList(item));
  } else {
    return {};
  }
  // This must come before the column count is taken, which dereferences the first row.
  if (rows.empty() || std::find(rows.begin(), rows.end(), nullptr) != rows.end()) return {};
  const size_t columns = rows.front()->size();
  // Rows of unequal length or with a non-number give an empty result, not an error, and
  // i_matrix_literal then keeps the value as it was.
  for (const List* row : rows)
    if (row->size() != columns || !isNumberRow(*row)) return {};
  NumericMatrixPtr matrix =
      makeNumericMatrixOfDims({static_cast<int64_t>(rows.size()), static_cast<int64_t>(columns)});
  // Values are written row by row: in a matrix of 2 rows and 3 columns, the second row starts at
  // position 3. Reading each item as an element cannot fail here because isNumberRow has checked
  // every row.
  std::vector<double>& data = matrix->data();
  size_t position = 0;
  for (const List* row : rows)
    for (const ListItem& item : *row) data[position++] = std::get<ElemPtr>(item)->asNumber();
  return matrix;
}

}  // namespace

const NodePtr& i_matrix_literal(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  if (value->kind() != ValueKind::List || !value->asList())
    node->raise(ErrorKind::TypeError, "matrix literal must be a list, not '{}'",
                value->kindName(true));
  NumericMatrixPtr matrix;
  locateErrors(node, [&] { matrix = numericLiteral(*value->asList()); });
  // A literal that is not purely numeric, such as one with terms or nested blocks, passes on its
  // child's list unchanged.
  if (matrix)
    node->setNdNumber(std::move(matrix));
  else
    node->copyValueFrom(value);
  return node;
}

}  // namespace core
