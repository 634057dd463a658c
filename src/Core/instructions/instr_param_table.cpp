// Parameters from a data section: the table form (parameters indexed by row
// number) and the group form (a set of row keys and parameters over it).
#include <limits>
#include <string>
#include <vector>

#include "frontend/HIRNode.h"
#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/ChunkPool.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

constexpr std::string_view kTableHeadMismatch =
    "table head should have the same column with data body";
constexpr std::string_view kGroupHeadMismatch = "data column size is not match with head definition";

// The rows of the data section carried by child `index`.
LiteralRows& tableRows(const NodePtr& node, int32_t index) {
  std::shared_ptr<HIRNode> hir = node->childHirNode(index);
  auto* rows = dynamic_cast<LiteralRows*>(hir.get());
  if (!rows) node->raise(ErrorKind::TypeError, "a data section was expected");
  return *rows;
}

// A data section that the statement hook runs is read once: each row is let
// go as soon as it has been used, so the rows and the declared values are
// never all held at the same time. Inside a loop the rows stay.
void releaseUsedRow(const NodePtr& node, LiteralRowPtr& row) {
  if (node->parser()->isRunningStatement(*node)) row.reset();
}

// The parameter names of the head, in order.
std::vector<std::string> headNames(const NodePtr& node, int32_t index) {
  ListPtr list = requireList(node, index, "names of a data section");
  std::vector<std::string> names;
  names.reserve(list->size());
  for (const ListItem& item : *list) names.emplace_back(std::get<ElemPtr>(item)->asName());
  return names;
}

// A new entry of the cell's number or text under `key`.
EntryPtr cellEntry(const TuplePtr& key, const LiteralValue& cell) {
  if (const auto* number = std::get_if<double>(&cell)) return makeEntry(key, *number);
  return makeEntry(key, std::get<std::string>(cell));
}

ElemPtr cellElem(const LiteralValue& cell) {
  if (const auto* number = std::get_if<double>(&cell)) return makeElem(*number);
  return makeElem(std::get<std::string>(cell));
}

std::vector<SymbolPtr> declareParameters(const NodePtr& node, const std::vector<std::string>& names,
                                         const SetPtr& indexSet, size_t rows) {
  std::vector<SymbolPtr> parameters;
  parameters.reserve(names.size());
  for (const std::string& name : names) {
    parameters.push_back(declareSymbol(node, name, 0, indexSet, static_cast<int64_t>(rows), nullptr));
    parameters.back()->reserveEntries(rows);
  }
  return parameters;
}

// The set of the rows' keys, repeated keys kept, in row order, and each
// row's key tuple. A one-component key goes straight into a list set and the
// key shares the set's element; wider keys are collected and made a set at
// the end.
class KeySetBuilder {
 public:
  KeySetBuilder(const NodePtr& node, size_t keyCells, size_t rows)
      : node_(node), instance_(&modelInstanceOf(node)), keyCells_(keyCells) {
    if (keyCells == 1) {
      single_ = std::make_shared<SetList>(static_cast<int64_t>(rows), 0);
    } else {
      keys_ = std::make_shared<List>();
      keys_->reserve(rows);
      keys_->itemKinds.reserve(rows);
    }
  }

  TuplePtr add(const LiteralRow& row) {
    auto key = makePooled<Tuple>();
    key->reserve(keyCells_);
    if (single_) {
      // Whole numbers of moderate size are the process's shared elements.
      const LiteralValue& cell = row[0];
      const auto* number = std::get_if<double>(&cell);
      const int64_t position =
          number ? single_->addShared(instance_, sharedNumberElem(*number), kKeepDuplicates)
                 : single_->add(instance_, Elem(std::get<std::string>(cell)), kKeepDuplicates);
      key->push_back(single_->item(position));
    } else {
      for (size_t i = 0; i < keyCells_; ++i) key->push_back(cellElem(row[i]));
      keys_->append(List::kTuple, key);
    }
    return key;
  }

  SetPtr build() {
    if (single_) return single_;
    SetPtr set;
    locateErrors(node_, [&] { set = makeSetFromList(instance_, keys_, kKeepDuplicates); });
    keys_.reset();
    return set;
  }

 private:
  const NodePtr& node_;
  ModelInstance* instance_;
  size_t keyCells_;
  std::shared_ptr<SetList> single_;
  ListPtr keys_;
};

}  // namespace

// param : a b := rows;  parameters indexed by the row number 0, 1, ...
const NodePtr& i_newsym_parm_table(const NodePtr& node) {
  const std::vector<std::string> names = headNames(node, 0);
  LiteralRows& rows = tableRows(node, 1);
  if (rows.empty()) {
    node->setVoid();
    return node;
  }
  if (rows.front()->size() != names.size())
    node->raise(ErrorKind::ValueError, "{}", kTableHeadMismatch);
  for (const LiteralRowPtr& row : rows) {
    if (row->size() < names.size()) node->raise(ErrorKind::ValueError, "{}", kTableHeadMismatch);
  }
  if (rows.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    node->raise(ErrorKind::ValueError, "too many rows in a data section");
  auto indexSet = std::make_shared<SetRange>(0, static_cast<int32_t>(rows.size()) - 1, 1);
  std::vector<SymbolPtr> parameters = declareParameters(node, names, indexSet, rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    auto key = std::make_shared<Tuple>();
    key->push_back(makeElem(static_cast<double>(r)));
    const LiteralRow& row = *rows[r];
    for (size_t j = 0; j < parameters.size(); ++j) parameters[j]->addEntry(cellEntry(key, row[j]));
    releaseUsedRow(node, rows[r]);
  }
  node->setVoid();
  return node;
}

// param : I : a b := rows;  the leading cells of a row are its key in the set I.
const NodePtr& i_newsym_parm_group(const NodePtr& node) {
  const std::string setName = declaredName(node, 0);
  const std::vector<std::string> names = headNames(node, 1);
  LiteralRows& rows = tableRows(node, 2);
  if (rows.empty() || rows.front()->size() <= names.size())
    node->raise(ErrorKind::ValueError, "{}", kGroupHeadMismatch);
  const size_t keyCells = rows.front()->size() - names.size();
  for (const LiteralRowPtr& row : rows) {
    if (row->size() < keyCells || row->size() > keyCells + names.size())
      node->raise(ErrorKind::ValueError, "{}", kGroupHeadMismatch);
  }

  SymbolPtr set = declareSymbol(node, setName, static_cast<int32_t>(SymbolKind::Set),
                                std::make_shared<SetPseudo>(), 1, nullptr);
  std::vector<SymbolPtr> parameters = declareParameters(node, names, nullptr, rows.size());
  KeySetBuilder keys(node, keyCells, rows.size());
  for (LiteralRowPtr& row : rows) {
    const TuplePtr key = keys.add(*row);
    for (size_t j = keyCells; j < row->size(); ++j)
      parameters[j - keyCells]->addEntry(cellEntry(key, (*row)[j]));
    releaseUsedRow(node, row);
  }
  SetPtr members = keys.build();
  set->addEntry(makeEntry(std::make_shared<Tuple>(), members));
  for (const SymbolPtr& parameter : parameters) parameter->setIndexSet(members);
  node->setVoid();
  return node;
}

}  // namespace core
