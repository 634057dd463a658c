// What a variable declaration collects while it is parsed: the properties
// (class, bounds, priority, start value) and, for several names at once, the
// identifiers with their shapes or index sets.
#pragma once

#include <memory>

#include "Forward.h"
#include "frontend/HIRNode.h"

namespace core {

class VarProperties : public std::enable_shared_from_this<VarProperties> {
 public:
  explicit VarProperties(BaseParser* parser) : parser(parser) {}

  // Fills every property the source left out (class real; bounds minus and
  // plus infinity, or 0 and 1 for a binary; priority and start value 0) and
  // returns this record. Throws std::bad_weak_ptr unless it is owned by a
  // shared pointer.
  std::shared_ptr<VarProperties> fillDefaults();

  BaseParser* parser;
  NodePtr varClass;
  NodePtr lower;
  NodePtr upper;
  NodePtr priority;
  NodePtr startval;
};

using VarPropertiesPtr = std::shared_ptr<VarProperties>;

// One name of a several-names declaration; shape and index set are optional.
struct VarIdentifier {
  NodePtr name;
  NodePtr shape;
  NodePtr indexSet;
};

using VarIdentifierPtr = std::shared_ptr<VarIdentifier>;
using VarIdentifierList = HIRNodeList<VarIdentifierPtr>;
using VarIdentifierListPtr = std::shared_ptr<VarIdentifierList>;

}  // namespace core
