// Statement sources: parsing a source, running one statement, listing.
#include "frontend/Stmt.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <exception>
#include <new>
#include <ostream>
#include <stdexcept>
#include <variant>

#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instance/Verbosity.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"

namespace core {

namespace {

constexpr std::array<std::string_view, 10> kKindNames = {
    "Unknown", "Set", "Param", "Var", "Min", "Max", "Cons", "Define", "Print", "SOS"};

// Evaluates a statement's tree. A failure that reached here as a standard
// library exception (a value read as the wrong alternative, a position past
// an end) leaves as a core::Exception located at the statement, so that a
// user only ever meets the system's own errors.
NodePtr evaluateStatement(const NodePtr& root) {
  try {
    return evalStatement(root, root->parser() ? root->parser()->journal() : nullptr);
  } catch (const Exception&) {
    throw;
  } catch (const std::bad_variant_access&) {
    root->raise(ErrorKind::TypeError, "value of an unexpected type");
  } catch (const std::out_of_range&) {
    root->raise(ErrorKind::IndexError, "index out of range");
  } catch (const std::bad_alloc&) {
    root->raise(ErrorKind::MemoryError, "out of memory");
  } catch (const std::exception& error) {
    root->raise(ErrorKind::RuntimeError, "{}", error.what());
  }
}

}  // namespace

std::string_view Stmt::kindName(int32_t kind) {
  if (kind >= 0 && kind < static_cast<int32_t>(kKindNames.size())) return kKindNames[kind];
  return kind == kSourceKind ? "Source" : "Unknown";
}

int32_t Stmt::parse(BaseParser& parser) {
  if (verbosityLevel() >= 2) {
    std::fprintf(stdout, "Parsing %s\n", name_.c_str());
    std::fflush(stdout);
  }
  return parser.parseText(shared_from_this());
}

int32_t Stmt::execute(const NodePtr& root, bool debug) {
  if (!root) return 38;
  ModelInstance* instance = root->parser() ? root->parser()->instance() : nullptr;
  if (instance) instance->resetMessageCounts();
  if (debug) root->dump(0);
  NodePtr result = evaluateStatement(root);
  if (result->kind() != ValueKind::Void)
    raise(ErrorKind::StmtError, "execute must return void element");
  if (instance) instance->reportSuppressed();
  return 0;
}

std::ostream& Stmt::print(std::ostream& out) const {
  return out << fmt::format("{} {:<7} [{}]\n", name_, kindName(kind_), text_);
}

}  // namespace core
