// core::SymbolRegistry: held by the model instance (filled in by its own component).
#pragma once

namespace core {

class SymbolRegistry {};

}  // namespace core
