// core::ConnameManager: the constraint-name generator of a parse context.
// While a statement's name scope is open, the k-th row it creates is named
// base + "_" + k.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"
#include "values/StatementJournal.h"

namespace core {

class LocalManager;

class ConnameManager {
 public:
  // The only naming mode: base name and running counter.
  static constexpr int32_t kCounterMode = 1;

  // A generator whose counters' moves by statements `journal` notes (none: not noted).
  explicit ConnameManager(StatementJournal* journal = nullptr) : journal_(journal) {}

  // Makes `name` the base ("_" gets a fresh anonymous base), restarts the
  // counter at 1 and answers 1 when the first row name is free in `model`,
  // 0 when it clashes with an existing constraint.
  int32_t setBaseName(const FlatModel* model, const std::string& name);
  // base + "_" + counter, which also becomes the current name. The local
  // frames are not consulted in the counter mode.
  std::string currentName(const LocalManager& locals);
  std::string currentName();
  void advance() {
    noteCounters();
    ++counter_;
  }
  const std::string& baseName() const { return base_; }
  // Empties the current and base names (closing a name scope).
  void clearNames();

  int64_t counter() const { return counter_; }
  int32_t namingMode() const { return mode_; }

  int64_t anonymousCount() const { return anonymousCount_; }

 private:
  // The counters as the running statement found them.
  struct CountersBefore {
    using Object = ConnameManager;
    int64_t counter;
    int64_t anonymousCount;
    static JournalMark& markOf(ConnameManager& names) { return names.countersMark_; }
    void undo(ConnameManager& names) const noexcept {
      names.counter_ = counter;
      names.anonymousCount_ = anonymousCount;
    }
  };
  void noteCounters() {
    if (journal_)
      journal_->noteOnce(*this, [this] { return CountersBefore{counter_, anonymousCount_}; });
  }

  // 64-bit so that no run of rows can overflow them.
  int64_t counter_ = 1;
  std::string current_;
  std::string base_;
  int32_t mode_ = kCounterMode;
  int64_t anonymousCount_ = 0;
  StatementJournal* journal_;
  JournalMark countersMark_;
};

}  // namespace core
