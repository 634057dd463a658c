// Constraint naming: base names, the running counter and the clash test.
#include "interp/ConnameManager.h"

#include <fmt/format.h>

#include <charconv>

#include "algebra/FlatModel.h"

namespace core {

// Names rows from a base and a counter. setBaseName starts at row 1 and tests for clashes;
// currentName only formats, so the name changes when the counter or base does.
int32_t ConnameManager::setBaseName(const FlatModel* model, const std::string& name) {
  noteCounters();
  base_ = name;
  if (name == "_") base_ = fmt::format("_QARN_ANON_CONS_{}", ++anonymousCount_);
  counter_ = 1;
  current_ = base_ + "_1";
  if (model && model->hasCons(current_)) return 0;
  // A clash with base_1_a_0 counts too; current_ keeps this probe until currentName rebuilds it.
  current_ += "_a_0";
  return model && model->hasCons(current_) ? 0 : 1;
}

std::string ConnameManager::currentName(const LocalManager& /*locals*/) { return currentName(); }

std::string ConnameManager::currentName() {
  // An int64_t needs at most 20 characters, so to_chars cannot run out of room.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, counter_);
  current_.assign(base_);
  current_ += '_';
  current_.append(digits, end.ptr);
  return current_;
}

void ConnameManager::clearNames() {
  current_.clear();
  base_.clear();
}

}  // namespace core
