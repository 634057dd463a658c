// The constraint-name scope of one statement.
#include "interp/ConnameScope.h"

#include "frontend/BaseParser.h"

namespace core {

ConnameScope::ConnameScope(BaseParser* parser, const std::string& name, bool active)
    : parser_(parser), active_(active && parser) {
  if (active_) ok_ = parser_->setBaseName(parser_->model(), name);
}

ConnameScope::~ConnameScope() {
  if (active_) parser_->clearNames();
}

}  // namespace core
