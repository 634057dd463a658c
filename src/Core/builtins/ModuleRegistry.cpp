// The builtin modules and their registry.
#include "builtins/ModuleRegistry.h"

namespace core {

// Turns a function name into the pointer of a builtin function, by exact, case-sensitive
// comparison inside each module. The registry owns the modules and reports an unknown function as
// null rather than raising.
BuiltinFunction IOModule::find(const std::string& function) const {
  return function == "read_csv" ? builtinReadCsvGuard : nullptr;
}

BuiltinFunction LAModule::find(const std::string& function) const {
  if (function == "Zeros") return builtinZeros;
  if (function == "Ones") return builtinOnes;
  return nullptr;
}

ModuleRegistry::ModuleRegistry() {
  modules_.push_back(std::make_unique<IOModule>());
  modules_.push_back(std::make_unique<LAModule>());
}

const Module* ModuleRegistry::findModule(const std::string& name) const {
  for (const auto& module : modules_) {
    if (module->name() == name) return module.get();
  }
  return nullptr;
}

BuiltinFunction ModuleRegistry::lookup(const std::string& module,
                                       const std::string& function) const {
  if (!module.empty()) {
    const Module* named = findModule(module);
    return named ? named->find(function) : nullptr;
  }
  // Modules are asked in the order the constructor added them: "Ones" gets null from the IO
  // module, then its function from the LA module.
  for (const auto& each : modules_) {
    if (BuiltinFunction found = each->find(function)) return found;
  }
  return nullptr;
}

}  // namespace core
