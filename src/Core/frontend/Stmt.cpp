// Statement sources: parsing a source, running one statement, listing.
#include "frontend/Stmt.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <ostream>

#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instance/Verbosity.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"

namespace core {

namespace {

constexpr std::array<std::string_view, 10> kKindNames = {
    "Unknown", "Set", "Param", "Var", "Min", "Max", "Cons", "Define", "Print", "SOS"};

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
  NodePtr result = root->eval();
  if (result->kind() != ValueKind::Void)
    raise(ErrorKind::StmtError, "execute must return void element");
  if (instance) instance->reportSuppressed();
  return 0;
}

std::ostream& Stmt::print(std::ostream& out) const {
  return out << fmt::format("{} {:<7} [{}]\n", name_, kindName(kind_), text_);
}

}  // namespace core
