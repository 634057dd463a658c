// core::StatementUnit: one statement of a model run all or nothing. The unit
// notes the model as the statement begins; takeBack() then leaves the model,
// its names and its counters as they were, whatever the statement had made
// or changed before it failed or was stopped.
//
//   StatementUnit unit(instance);
//   try { run(); } catch (...) { unit.takeBack(); throw; }
//
// or runAsUnit(instance, run), which does the same.
#pragma once

#include <cstdint>

#include "Forward.h"
#include "algebra/FlatModel.h"
#include "interp/ConnameManager.h"
#include "values/StatementJournal.h"

namespace core {

class StatementUnit {
 public:
  explicit StatementUnit(ModelInstance& instance);
  ~StatementUnit();
  StatementUnit(const StatementUnit&) = delete;
  StatementUnit& operator=(const StatementUnit&) = delete;

  // Puts the model back as it was when the unit began. Call it while the
  // statement's error is handled; the unit itself ends with its scope.
  void takeBack() noexcept;

 private:
  ModelInstance& instance_;
  StatementJournal::Unit journal_;
  StatementJournal::NewRecords outerVariables_;
  FlatModel::Checkpoint model_;
  uint64_t constraints_;
  ConsPtr lastConstraint_;
  ConnameManager::Counters names_;
  double filedConstraints_;
};

// Runs `run` as a statement unit of `instance`: when it throws, the model is
// put back as it was before, then the error goes on.
template <typename Run>
void runAsUnit(ModelInstance& instance, Run&& run) {
  StatementUnit unit(instance);
  try {
    run();
  } catch (...) {
    unit.takeBack();
    throw;
  }
}

}  // namespace core
