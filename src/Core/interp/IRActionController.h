// core::IRActionController: a base of the parse context (filled in by its own component).
#pragma once

namespace core {

class IRActionController {};

}  // namespace core
