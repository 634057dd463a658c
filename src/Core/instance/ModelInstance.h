// core::ModelInstance: the per-model state behind the public model class:
// the flat model, the parse context, the registries, statement sources,
// output files and the numbered-warning counters.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/FlatModel.h"
#include "frontend/BaseParser.h"
#include "interp/ConstraintRegistry.h"
#include "interp/SymbolRegistry.h"

namespace core {

class ModelInstance {
 public:
  static constexpr int32_t kWarningNumbers = 1000;

  explicit ModelInstance(std::string name = "qarn_default_name");
  ModelInstance(const ModelInstance&) = delete;
  ModelInstance& operator=(const ModelInstance&) = delete;
  ~ModelInstance();

  FlatModel& model() { return model_; }
  BaseParser& parser() { return parser_; }
  SymbolRegistry& symbols() { return symbols_; }
  ConstraintRegistry& constraints() { return constraints_; }
  std::map<std::string, std::unique_ptr<std::fstream>>& outputFiles() { return outputFiles_; }

  // Counts an occurrence of warning `number` and answers whether to print it:
  // at verbosity above 0 on its first occurrence since the last reset, and
  // every time at verbosity above 2.
  bool shouldReport(int32_t number);
  void resetMessageCounts();
  // At verbosity 1 or 2, summarises the warnings that were counted but not printed.
  void reportSuppressed() const;
  int32_t messageCount(int32_t number) const;

  // --- statement sources ---------------------------------------------------
  // Appends a non-empty text as a source named "<stdin>", then parses and
  // runs every source not yet run, in order; Warning "empty statements"
  // when none is waiting.
  void eval(const std::string& text);
  // Reads a model file (plain or gzip; ".qrn" appended when the name alone
  // cannot be opened) into sources, cut at its include lines, each included
  // file's sources in their place. Runs nothing.
  void loadSource(const std::string& path);
  StmtPtr makeFileSource(int32_t kind, const std::string& name, std::string text,
                         int32_t firstLine) const;
  const std::vector<StmtPtr>& sources() const { return sources_; }
  size_t executedSources() const { return executedSources_; }

  // Whether the read statement may run a command: a data name beginning with
  // '#' then runs the rest as a command. Off unless the host program switches
  // it on; no option of the model text reaches it.
  void setCommandInput(bool on) { commandInput_ = on; }
  bool commandInput() const { return commandInput_; }

  // Files a constraint just entered in constraints() under the builtin
  // symbols: "_con" gains the entry (n) and "_ncons" becomes n, the count.
  void registerConstraint(const ConsPtr& constraint);

 private:
  // Declaration order matters: the parse context points at the model.
  std::map<std::string, std::unique_ptr<std::fstream>> outputFiles_;
  ConstraintRegistry constraints_;
  FlatModel model_;
  BaseParser parser_;
  std::vector<StmtPtr> sources_;
  size_t executedSources_ = 0;
  // Files whose include lines are being followed, to stop include cycles.
  std::vector<std::string> loadingFiles_;
  bool commandInput_ = false;
  SymbolRegistry symbols_;
  std::array<int32_t, kWarningNumbers> messageCounts_{};
  // The builtin "_con" symbol and the entry of "_ncons", kept so that a model
  // symbol declared under either name cannot break the constraint count.
  SymbolPtr conSymbol_;
  EntryPtr nconsEntry_;

  void addBuiltinSymbols();
};

}  // namespace core
