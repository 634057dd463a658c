// Replacing an error by a wrapper's own: the replaced error's displayed text
// goes to standard error once, so the cause stays visible behind the outer
// message. Running out of memory (std::bad_alloc, MemoryError) and a Ctrl-C
// (InterruptedError) are never replaced: they leave as they are, except that
// a MemoryError gains the location the replacement would have had. Call only
// inside a catch handler.
#pragma once

#include <string>

#include "values/ErrorKind.h"

namespace core {

class CodeNode;

// Raises `kind` and `message` located at the node's statement in place of
// the error being handled.
[[noreturn]] void replaceHandledError(const CodeNode& node, ErrorKind kind, std::string message);
// The same without a location.
[[noreturn]] void replaceHandledError(ErrorKind kind, std::string message);

}  // namespace core
