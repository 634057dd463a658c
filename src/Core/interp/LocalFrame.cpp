// The scope guards of local frames.
#include "interp/LocalFrame.h"

#include "values/Elem.h"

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

LoopFrame::LoopFrame(LocalManager* manager, const Tuple& names) : manager_(manager) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] && names[i]->isName()) positions_.push_back(i);
  manager_->pushFrame();
  first_ = manager_->bindings_.size();
  try {
    for (size_t position : positions_)
      manager_->bindings_.push_back({names[position]->asName(), none(), ElemPtr{}});
    ++manager_->stamp_;
  } catch (...) {
    manager_->popFrame();
    throw;
  }
}

LoopFrame::~LoopFrame() { manager_->popFrame(); }

const Elem* LoopFrame::none() { return sharedNoneElem().get(); }

}  // namespace core
