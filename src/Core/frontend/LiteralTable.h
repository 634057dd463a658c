// core::LiteralTable: literal numbers and texts in rows, as a high-level node
// that a code node carries: the rows of a data section (a row per line, its
// cells in the order written), or the keyed entries of an entry list that are
// written out in full (a row per entry: the key's components, then the
// value; see EntryTable.h).
#pragma once

#include <memory>
#include <string>

#include "frontend/HIRNode.h"
#include "values/CellTable.h"

namespace core {

class LiteralTable : public HIRNode, public CellTable {
 public:
  LiteralTable() : HIRNode(nullptr, kValueList, 0) {}
  std::string describe() const override { return {}; }
};

using LiteralTablePtr = std::shared_ptr<LiteralTable>;

}  // namespace core
