// The scope guard of one local frame.
#include "interp/LocalFrame.h"

#include "interp/LocalManager.h"

namespace core {

LocalFrame::LocalFrame(LocalManager* manager, const Tuple& names, const Tuple& values)
    : manager_(manager) {
  try {
    manager_->bind(names, values);
  } catch (...) {
    // The frame marker is already pushed; no destructor runs for a guard
    // whose constructor failed.
    manager_->popFrame();
    throw;
  }
}

LocalFrame::~LocalFrame() { manager_->popFrame(); }

}  // namespace core
