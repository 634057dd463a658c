// core::LocalFrame: a scope guard that binds a pattern's index names in a new
// local frame and drops the frame when the scope ends, also on an error.
#pragma once

#include "Forward.h"

namespace core {

class LocalManager;

class LocalFrame {
 public:
  // Binds the Name components of `names` to the elements of `values` at the
  // same positions (LocalManager::bind).
  LocalFrame(LocalManager* manager, const Tuple& names, const Tuple& values);
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  ~LocalFrame();

 private:
  LocalManager* manager_;
};

}  // namespace core
