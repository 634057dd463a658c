// Parameters from a data section: the table form (parameters indexed by row
// number) and the group form (a set of row keys and parameters over it).
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frontend/LiteralTable.h"
#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "sets/KeySetBuilder.h"
#include "sets/SimpleSets.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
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
LiteralTable& tableRows(const NodePtr& node, int32_t index) {
  std::shared_ptr<HIRNode> hir = node->childHirNode(index);
  auto* rows = dynamic_cast<LiteralTable*>(hir.get());
  if (!rows) node->raise(ErrorKind::TypeError, "a data section was expected");
  return *rows;
}

// A data section that the statement hook runs is read once: its rows go as
// soon as they have been used, so they and the declared values are not held
// on together afterwards. Inside a loop the rows stay.
void releaseUsedRows(const NodePtr& node, LiteralTable& rows) {
  if (node->parser()->isRunningStatement(*node)) rows.clear();
}

// The parameter names of the head, in order.
std::vector<std::string> headNames(const NodePtr& node, int32_t index) {
  ListPtr list = requireList(node, index, "names of a data section");
  std::vector<std::string> names;
  names.reserve(list->size());
  for (const ListItem& item : *list) names.emplace_back(std::get<ElemPtr>(item)->asName());
  return names;
}

// The parameters of the head, not yet registered: a data section builds
// everything first and declares its names last, so that a refused one
// declares nothing.
std::vector<SymbolPtr> makeParameters(ModelInstance& instance, const std::vector<std::string>& names,
                                      const SetPtr& indexSet, size_t rows) {
  std::vector<SymbolPtr> parameters;
  parameters.reserve(names.size());
  for (const std::string& name : names) {
    parameters.push_back(makeSymbol(instance, name, 0, indexSet, static_cast<int64_t>(rows), nullptr));
    parameters.back()->reserveEntries(rows);
  }
  return parameters;
}

void registerSymbols(const NodePtr& node, const std::vector<SymbolPtr>& symbols) {
  for (const SymbolPtr& symbol : symbols) registerSymbol(node, symbol);
}

// Whether some row has fewer than `least` or more than `most` cells.
bool rowOutside(const CellTable& rows, size_t least, size_t most) {
  for (size_t r = 0; r < rows.rowCount(); ++r) {
    if (rows.rowSize(r) < least || rows.rowSize(r) > most) return true;
  }
  return false;
}

}  // namespace

// param : a b := rows;  parameters indexed by the row number 0, 1, ...
const NodePtr& i_newsym_parm_table(const NodePtr& node) {
  const std::vector<std::string> names = headNames(node, 0);
  LiteralTable& rows = tableRows(node, 1);
  if (rows.empty()) {
    node->setVoid();
    return node;
  }
  if (rows.rowSize(0) != names.size() || rowOutside(rows, names.size(), SIZE_MAX))
    node->raise(ErrorKind::ValueError, "{}", kTableHeadMismatch);
  if (rows.rowCount() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    node->raise(ErrorKind::ValueError, "too many rows in a data section");
  auto indexSet = std::make_shared<SetRange>(0, static_cast<int32_t>(rows.rowCount()) - 1, 1);
  std::vector<SymbolPtr> parameters = makeParameters(modelInstanceOf(node), names, indexSet, rows.rowCount());
  for (size_t r = 0; r < rows.rowCount(); ++r) {
    auto key = makePooled<Tuple>();
    key->push_back(sharedNumberElem(static_cast<double>(r)));
    for (size_t j = 0; j < parameters.size(); ++j) addCellEntry(*parameters[j], key, rows, rows.rowStart(r) + j);
  }
  releaseUsedRows(node, rows);
  registerSymbols(node, parameters);
  node->setVoid();
  return node;
}

// param : I : a b := rows;  the leading cells of a row are its key in the set I.
const NodePtr& i_newsym_parm_group(const NodePtr& node) {
  const std::string setName = declaredName(node, 0);
  const std::vector<std::string> names = headNames(node, 1);
  LiteralTable& rows = tableRows(node, 2);
  if (rows.empty() || rows.rowSize(0) <= names.size())
    node->raise(ErrorKind::ValueError, "{}", kGroupHeadMismatch);
  const size_t keyCells = rows.rowSize(0) - names.size();
  if (rowOutside(rows, keyCells, keyCells + names.size()))
    node->raise(ErrorKind::ValueError, "{}", kGroupHeadMismatch);

  std::vector<SymbolPtr> parameters = makeParameters(modelInstanceOf(node), names, nullptr, rows.rowCount());
  KeySetBuilder keys(&modelInstanceOf(node), keyCells, rows.rowCount(),
                     statementRows(node, "row", "the data section"));
  for (size_t r = 0; r < rows.rowCount(); ++r) {
    TuplePtr key;
    locateErrors(node, [&] { key = keys.add(rows, rows.rowStart(r), keyCells, r); });
    if (!key) continue;
    for (size_t j = keyCells; j < rows.rowSize(r); ++j)
      addCellEntry(*parameters[j - keyCells], key, rows, rows.rowStart(r) + j);
  }
  releaseUsedRows(node, rows);
  SetPtr members;
  locateErrors(node, [&] { members = keys.build(); });
  SymbolPtr set = makeSymbol(modelInstanceOf(node), setName, static_cast<int32_t>(SymbolKind::Set),
                             std::make_shared<SetPseudo>(), 1, nullptr);
  set->addEntry(makeEntry(std::make_shared<Tuple>(), members));
  for (const SymbolPtr& parameter : parameters) parameter->setIndexSet(members);
  registerSymbol(node, set);
  registerSymbols(node, parameters);
  node->setVoid();
  return node;
}

}  // namespace core
