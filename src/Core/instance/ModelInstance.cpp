/*
 * Sets up a model's builtin symbols, numbers its constraints under them and counts numbered
 * warnings. The constructor calls addBuiltinSymbols before any constraint can be filed, since
 * registerConstraint works through the symbol and the entry kept there. Warnings pass through
 * shouldReport, whose counts reportSuppressed later turns into a summary, until they are reset.
 */
#include "instance/ModelInstance.h"

#include <fmt/format.h>

#include "frontend/Stmt.h"
#include "instance/Console.h"
#include "instance/Verbosity.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

ModelInstance::ModelInstance(std::string name)
    : model_(name),
      constraints_(model_.journal()),
      parser_(this, &model_),
      symbols_(model_.journal()) {
  // Also sets path and directory, and replaces the raw name given to model_ by its stem:
  // "out/diet.qrn" becomes "diet".
  setOption("model_name", name);
  addBuiltinSymbols();
}

ModelInstance::~ModelInstance() = default;

bool ModelInstance::shouldReport(int32_t number) {
  if (number < 0 || number >= kWarningNumbers) return verbosityLevel() > 2;
  int32_t& count = messageCounts_[static_cast<size_t>(number)];
  ++count;
  // Occurrences count at verbosity 0 too, so a first one that went unprinted there still uses up
  // the single printing at level 1 or 2.
  return verbosityLevel() > 0 && (count == 1 || verbosityLevel() > 2);
}

void ModelInstance::resetMessageCounts() { messageCounts_.fill(0); }

void ModelInstance::reportSuppressed() const {
  const int32_t level = verbosityLevel();
  if (level != 1 && level != 2) return;
  for (int32_t number = 0; number < kWarningNumbers; ++number) {
    int32_t count = messageCounts_[static_cast<size_t>(number)];
    // The first occurrence was printed, so a count of 5 reports 4 suppressed.
    if (count < 2) continue;
    writeToStderr(
        fmt::format("Warning:  {:3d} suppressed {} further message(s)\n", number, count - 1));
  }
}

int32_t ModelInstance::messageCount(int32_t number) const {
  if (number < 0 || number >= kWarningNumbers) return 0;
  return messageCounts_[static_cast<size_t>(number)];
}

// "@@" collects auxiliary variables, "_con" numbers the constraints and
// "_ncons" counts them; all three are scalar symbols over one pseudo set.
void ModelInstance::addBuiltinSymbols() {
  auto pseudo = std::make_shared<SetPseudo>();
  symbols_.add("@@", static_cast<int32_t>(SymbolKind::Var), pseudo, 100, nullptr);
  conSymbol_ = symbols_.add("_con", static_cast<int32_t>(SymbolKind::Constraint), pseudo,
                            10000000, nullptr);
  SymbolPtr count =
      symbols_.add("_ncons", static_cast<int32_t>(SymbolKind::Numb), pseudo, 1, nullptr);
  nconsEntry_ = makeEntry(std::make_shared<Tuple>(), 0.0);
  count->addEntry(nconsEntry_);
}

struct ModelInstance::FiledCountBefore {
  using Object = ModelInstance;
  double count;
  static JournalMark& markOf(ModelInstance& instance) { return instance.filedCountMark_; }
  void undo(ModelInstance& instance) const noexcept { instance.nconsEntry_->setNumber(count); }
};

void ModelInstance::registerConstraint(const ConsPtr& constraint) {
  const auto number = static_cast<double>(constraints_.count());
  conSymbol_->addConstraint(std::span<const double>(&number, 1), constraint, false);
  // Must come before setNumber, as it saves the old count for undo.
  journal().noteOnce(*this, [this] { return FiledCountBefore{nconsEntry_->asNumber()}; });
  nconsEntry_->setNumber(number);
}

}  // namespace core
