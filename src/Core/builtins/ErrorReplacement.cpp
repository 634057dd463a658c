// Wrapper errors that keep their cause: the cause is printed once and nested.
#include "builtins/ErrorReplacement.h"

#include <exception>
#include <iostream>
#include <new>

#include "frontend/Stmt.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"

namespace core {

namespace {

// Prints the error being handled, unless it is a replacement itself: its
// cause was printed when it was made. Running out of memory and a Ctrl-C are
// no failures of what a wrapper guards: those errors leave as they are,
// unreplaced.
void reportHandledError() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::nested_exception&) {
  } catch (const Exception& error) {
    if (error.kind() == static_cast<int32_t>(ErrorKind::MemoryError) ||
        error.kind() == static_cast<int32_t>(ErrorKind::InterruptedError))
      throw;
    std::cerr << error.what() << '\n' << std::flush;
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n' << std::flush;
  } catch (...) {
    std::cerr << "unknown error\n" << std::flush;
  }
}

}  // namespace

void replaceHandledError(const CodeNode& node, ErrorKind kind, std::string message) {
  try {
    reportHandledError();
  } catch (const ParserException&) {
    throw;
  } catch (const Exception& error) {
    // Running out of memory leaves unreplaced, but located at the statement
    // as the replacement would have been.
    if (error.kind() == static_cast<int32_t>(ErrorKind::MemoryError))
      node.fail(ErrorKind::MemoryError, error.message());
    throw;
  }
  const StmtPtr& stmt = node.placeStmt();
  if (!stmt) std::throw_with_nested(Exception(kind, std::move(message)));
  std::throw_with_nested(ParserException(kind, std::move(message), stmt->name(), stmt->text(),
                                         stmt->location(), stmt->firstLine()));
}

void replaceHandledError(ErrorKind kind, std::string message) {
  reportHandledError();
  std::throw_with_nested(Exception(kind, std::move(message)));
}

}  // namespace core
