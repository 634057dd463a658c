// Builtin modules: the data functions a parameter declaration may call
// (read_csv of the IO module, Ones and Zeros of the LA module), found by name
// through the parse context's registry.
//
//   BuiltinFunction readCsv = registry.lookup("", "read_csv");
//   std::any table = readCsv(arguments.get());   // empty: nothing produced
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/HIRNode.h"

namespace core {

// Takes the call's arguments (name expressions, "p_#" for positional ones).
using BuiltinFunction = std::any (*)(HirList* arguments);

class Module {
 public:
  Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  virtual ~Module() = default;

  // The function of that exact name, or null.
  virtual BuiltinFunction find(const std::string& function) const = 0;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class IOModule final : public Module {
 public:
  BuiltinFunction find(const std::string& function) const override;
};

class LAModule final : public Module {
 public:
  BuiltinFunction find(const std::string& function) const override;
};

class ModuleRegistry {
 public:
  // The IO module, then the LA module.
  ModuleRegistry();
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

  // The first module of that name, or null.
  const Module* findModule(const std::string& name) const;
  // With a module name: that module's answer (null when there is no such
  // module). With the empty name: the first module that knows the function.
  BuiltinFunction lookup(const std::string& module, const std::string& function) const;

 private:
  std::vector<std::unique_ptr<Module>> modules_;
};

// --- the module functions ---------------------------------------------------------

// read_csv: a new CSV table (std::shared_ptr<CSVReader>) read from the file the
// arguments name, or empty without a file name.
std::any builtinReadCsv(HirList* arguments);
// builtinReadCsv, any failure but a located one becoming IOReadError
// "something wrong without message".
std::any builtinReadCsvGuard(HirList* arguments);
// The sizes (std::shared_ptr<std::vector<size_t>>) the arguments of
// `function` give, or empty without arguments. ValueError naming the argument
// for a size that is not a positive whole number, ShapeError for one past
// any count.
std::any parseShapeArgs(HirList* arguments, std::string_view function);
std::any builtinOnes(HirList* arguments);
std::any builtinZeros(HirList* arguments);

}  // namespace core
