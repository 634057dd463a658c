// qarn::InterruptWatch over an interrupt scope that carries its interrupts
// into the library calls opened inside it.
#include "qarn/InterruptWatch.h"

#include "values/InterruptScope.h"

namespace qarn {

InterruptWatch::InterruptWatch()
    : scope_(std::make_unique<core::InterruptScope>(core::InterruptScope::Use::CarryIntoCalls)) {}

InterruptWatch::~InterruptWatch() = default;

bool InterruptWatch::interrupted() const { return scope_->interrupted(); }

}  // namespace qarn
