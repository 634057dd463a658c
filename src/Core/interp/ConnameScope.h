// core::ConnameScope: a scope guard that makes a statement's name the base of
// the constraint names created while it is open.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"

namespace core {

class ConnameScope {
 public:
  // When active, sets the base name; ok() then tells whether the name is free.
  ConnameScope(BaseParser* parser, const std::string& name, bool active);
  ConnameScope(const ConnameScope&) = delete;
  ConnameScope& operator=(const ConnameScope&) = delete;
  // When active, empties the current and base names; the counters stay.
  ~ConnameScope();

  // 1 when the name may be used, 0 when it clashes (always 0 when inactive).
  int32_t ok() const { return ok_; }

 private:
  int32_t ok_ = 0;
  BaseParser* parser_;
  bool active_;
};

}  // namespace core
