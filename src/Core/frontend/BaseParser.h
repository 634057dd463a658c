// core::BaseParser: the parse context every code node points to. It joins the
// interpreter's managers (its bases) and knows the model it builds.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "Forward.h"
#include "interp/ConnameManager.h"
#include "interp/DefineManager.h"
#include "interp/IRActionController.h"
#include "interp/LocalManager.h"
#include "interp/SymbolTable.h"

namespace core {

class BaseParser : public LocalManager,
                   public SymbolTable,
                   public ConnameManager,
                   public DefineManager,
                   public IRActionController {
 public:
  BaseParser(ModelInstance* instance, FlatModel* model);
  BaseParser(const BaseParser&) = delete;
  BaseParser& operator=(const BaseParser&) = delete;
  ~BaseParser();

  ModelInstance* instance() const { return instance_; }
  FlatModel* model() const { return model_; }

  const StmtPtr& currentStmt() const { return currentStmt_; }
  void setCurrentStmt(StmtPtr stmt) { currentStmt_ = std::move(stmt); }

  int32_t debugLevel() const { return debugLevel_; }
  void setDebugLevel(int32_t level) { debugLevel_ = level; }

  // Writes the current local bindings (verbose diagnostics).
  void dumpLocals(std::ostream& out) const;

 private:
  ModelInstance* instance_;
  FlatModel* model_;
  StmtPtr currentStmt_;
  int32_t debugLevel_ = 0;
};

}  // namespace core
