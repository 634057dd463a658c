// core::ConstraintRegistry: held by the model instance (filled in by its own component).
#pragma once

namespace core {

class ConstraintRegistry {};

}  // namespace core
