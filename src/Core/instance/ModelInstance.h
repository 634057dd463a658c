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

 private:
  // Declaration order matters: the parse context points at the model.
  std::map<std::string, std::unique_ptr<std::fstream>> outputFiles_;
  ConstraintRegistry constraints_;
  FlatModel model_;
  BaseParser parser_;
  std::vector<StmtPtr> sources_;
  size_t nextSource_ = 0;
  SymbolRegistry symbols_;
  std::array<int32_t, kWarningNumbers> messageCounts_{};
};

}  // namespace core
