#include "frontend/BaseParser.h"

#include <ostream>

#include "frontend/Stmt.h"

namespace core {

BaseParser::BaseParser(ModelInstance* instance, FlatModel* model)
    : instance_(instance), model_(model) {}

BaseParser::~BaseParser() = default;

void BaseParser::dumpLocals(std::ostream& /*out*/) const {}

}  // namespace core
