// core::SymbolTable: a base of the parse context (filled in by its own component).
#pragma once

namespace core {

class SymbolTable {};

}  // namespace core
