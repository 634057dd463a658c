// Entry lists as tables: entries written out in full held as rows, computed ones as nodes.
#include "frontend/EntryTable.h"

#include <cmath>
#include <utility>

#include "frontend/BaseParser.h"
#include "frontend/GrammarActions.h"
#include "interp/TupleItems.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace core {

namespace {

static_assert(kMaxRowKeySize == TupleComponents::kMax - 1);

bool isNumberLeaf(const CodeNode& node) {
  return node.instruction() == i_nop && node.kind() == ValueKind::Number;
}

// Whether `node` is a number, a negated number or a string written out.
bool isLiteral(const CodeNode& node) {
  if (node.instruction() == i_expr_neg)
    return node.childCount() == 1 && isNumberLeaf(*node.child(0));
  return node.instruction() == i_nop && node.childCount() == 0 &&
         (node.kind() == ValueKind::Number || node.kind() == ValueKind::String);
}

void addLiteral(CellTable& rows, CodeNode& node) {
  if (node.instruction() == i_expr_neg)
    rows.addNumber(-node.child(0)->asNumber());
  else if (node.kind() == ValueKind::Number)
    rows.addNumber(node.asNumber());
  else
    rows.addText(node.asString());
}

// The components of an i_tuple_new key, last to first, when each is written
// out and there are one to kMaxRowKeySize of them; else none.
struct WrittenKey {
  CodeNode* lastFirst[kMaxRowKeySize];
  size_t size = 0;

  bool add(CodeNode& component) {
    if (size == kMaxRowKeySize || !isLiteral(component)) return false;
    lastFirst[size++] = &component;
    return true;
  }
};

// The components of the key, from its list of components.
bool readWrittenKey(const CodeNode* list, WrittenKey& key) {
  for (; list->instruction() == i_elem_list_add && list->childCount() == 2;
       list = list->child(0).get()) {
    if (!key.add(*list->child(1))) return false;
  }
  return list->instruction() == i_elem_list_new && list->childCount() == 1 &&
         key.add(*list->child(0));
}

// The list of the key's components, or null for a tuple of another form.
const CodeNode* keyComponents(const EntryParts& entry) {
  if (entry.keyIsList) return entry.key.get();
  const CodeNode& tuple = *entry.key;
  if (tuple.instruction() != i_tuple_new || tuple.childCount() != 1) return nullptr;
  return tuple.child(0).get();
}

// Adds the entry as a row when it is written out in full.
bool addWrittenEntry(CellTable& rows, const EntryParts& entry) {
  if (!isLiteral(*entry.value)) return false;
  const CodeNode* components = keyComponents(entry);
  WrittenKey key;
  if (!components || !readWrittenKey(components, key)) return false;
  rows.startRow();
  for (size_t i = key.size; i-- > 0;) addLiteral(rows, *key.lastFirst[i]);
  addLiteral(rows, *entry.value);
  return true;
}

// The i_entry node of an entry that is not written out in full.
NodePtr entryNode(BaseParser& parser, EntryParts entry) {
  NodePtr key = entry.keyIsList ? tupleOf(parser, std::move(entry.key)) : std::move(entry.key);
  return node(parser, i_entry, std::move(key), std::move(entry.value));
}

NodePtr literalNode(BaseParser& parser, const CellTable& rows, size_t cell) {
  if (rows.isText(cell)) return stringLeaf(parser, rows.text(cell));
  const double number = rows.number(cell);
  if (!std::signbit(number)) return numberLeaf(parser, number);
  return node(parser, i_expr_neg, numberLeaf(parser, -number));
}

// The entry, as a row of the list's table or as its node.
void addEntry(BaseParser& parser, CodeNode& list, EntryParts entry) {
  auto& rows = static_cast<EntryRows&>(*list.hirNode());
  if (addWrittenEntry(rows, entry)) return;
  rows.placeComputed();
  list.addChild(entryNode(parser, std::move(entry)));
}

NodePtr entryTable(BaseParser& parser, std::shared_ptr<EntryRows> rows) {
  NodePtr list = CodeNode::create(&parser, i_entry_table, 0);
  list->setHirNode(std::move(rows));
  return list;
}

}  // namespace

NodePtr entryListStart(BaseParser& parser, EntryParts entry) {
  NodePtr list = entryTable(parser, std::make_shared<EntryRows>());
  addEntry(parser, *list, std::move(entry));
  return list;
}

NodePtr entryListAppend(BaseParser& parser, NodePtr list, EntryParts entry) {
  if (list->instruction() != i_entry_table) {
    auto rows = std::make_shared<EntryRows>();
    rows->setGoesOnFromList();
    NodePtr table = entryTable(parser, std::move(rows));
    table->addChild(std::move(list));
    list = std::move(table);
  }
  addEntry(parser, *list, std::move(entry));
  return list;
}

const EntryRows& entryRowsOf(const CodeNode& node) {
  const auto* rows = dynamic_cast<const EntryRows*>(node.hirNode().get());
  if (!rows) raise(ErrorKind::TypeError, "an entry table without its rows");
  return *rows;
}

EntryRows& entryRowsOf(CodeNode& node) {
  return const_cast<EntryRows&>(entryRowsOf(std::as_const(node)));
}

size_t entryKeySize(const CellTable& rows, size_t row) { return rows.rowSize(row) - 1; }

void fillEntryKey(const CellTable& rows, size_t row, TuplePtr& key) {
  const size_t size = entryKeySize(rows, row);
  if (!key || key->size() != size) {
    // Elements of its own, which later rows change in place while nothing
    // else holds them.
    key = makePooled<Tuple>();
    key->reserve(size);
    for (size_t i = 0; i < size; ++i) key->push_back(makeElem(0.0));
  }
  const size_t first = rows.rowStart(row);
  for (size_t i = 0; i < size; ++i) {
    if (rows.isText(first + i))
      key->set(static_cast<int32_t>(i), makeElem(rows.text(first + i)));
    else
      key->setNumber(i, rows.number(first + i));
  }
}

EntryPtr entryOfRow(const CellTable& rows, size_t row) {
  TuplePtr key;
  fillEntryKey(rows, row, key);
  const size_t value = rows.rowStart(row) + entryKeySize(rows, row);
  if (rows.isText(value)) return makeEntry(key, rows.text(value));
  return makeEntry(key, rows.number(value));
}

int64_t entryRowSteps(const CellTable& rows, size_t row) {
  // The i_entry node and its key's i_tuple_new node, and each negation.
  int64_t steps = 2;
  const size_t first = rows.rowStart(row);
  for (size_t cell = first; cell < first + rows.rowSize(row); ++cell)
    if (!rows.isText(cell) && std::signbit(rows.number(cell))) ++steps;
  return steps;
}

NodePtr entryNodeOfRow(BaseParser& parser, const CellTable& rows, size_t row) {
  const size_t first = rows.rowStart(row);
  const size_t keySize = entryKeySize(rows, row);
  NodePtr key = node(parser, i_elem_list_new, literalNode(parser, rows, first));
  for (size_t i = 1; i < keySize; ++i)
    key = node(parser, i_elem_list_add, std::move(key), literalNode(parser, rows, first + i));
  return node(parser, i_entry, tupleOf(parser, std::move(key)),
              literalNode(parser, rows, first + keySize));
}

}  // namespace core
