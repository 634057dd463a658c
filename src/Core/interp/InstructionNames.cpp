// Instruction-name tables, built once on first use from the instruction list.
#include <unordered_map>

#include "interp/Instructions.h"
#include "values/Immortal.h"

namespace core {

namespace {

using InstructionNameTable = std::unordered_map<Instruction, const char*>;

// Keyed by function address and filled inside the initializer of a function-local static, so the
// list is expanded once, even when several threads make the first call together.
const InstructionNameTable& dumpNames() {
  static const Immortal<InstructionNameTable> table([] {
    InstructionNameTable names;
#define QARN_NAMED(name) names.emplace(&name, #name);
// Expands to nothing, so U entries never enter this table and a lookup of one falls through to
// "unknown" in instructionDumpName.
#define QARN_UNNAMED(name)
    QARN_INSTRUCTIONS(QARN_NAMED, QARN_UNNAMED)
#undef QARN_NAMED
#undef QARN_UNNAMED
    return names;
  }());
  return *table;
}

const InstructionNameTable& allNames() {
  static const Immortal<InstructionNameTable> table([] {
    InstructionNameTable names;
// The same macro is passed for both list arguments, which is what brings the U entries into this
// table as well.
#define QARN_ANY(name) names.emplace(&name, #name);
    QARN_INSTRUCTIONS(QARN_ANY, QARN_ANY)
#undef QARN_ANY
    return names;
  }());
  return *table;
}

}  // namespace

const char* instructionDumpName(Instruction instruction) {
  auto it = dumpNames().find(instruction);
  return it == dumpNames().end() ? "unknown" : it->second;
}

const char* instructionName(Instruction instruction) {
  auto it = allNames().find(instruction);
  return it == allNames().end() ? nullptr : it->second;
}

}  // namespace core
