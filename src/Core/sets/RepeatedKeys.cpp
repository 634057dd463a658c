// Rows dropped for a repeated key, and their warnings.
#include "sets/RepeatedKeys.h"

#include <fmt/format.h>

#include "sets/SetList.h"
#include "values/OrderedOutput.h"
#include "values/Tuple.h"
#include "values/WarningSink.h"

namespace core {

// Each drop records its row and prints a warning only when record says so; tell counts the printed
// ones in told_, so finish can report the remainder as one number. Rows must be dropped in rising
// order, since isDropped searches rows_ by bisection.
void RepeatedKeys::drop(const Elem& key, size_t row) {
  if (record(row)) tell(duplicateMemberWarning(key), row);
}

void RepeatedKeys::drop(const Tuple& key, size_t row) {
  if (record(row))
    tell(key.size() == 1 ? duplicateMemberWarning(*key[0]) : duplicateMemberWarning(key), row);
}

bool RepeatedKeys::record(size_t row) {
  rows_.push_back(row);
  if (!warnings_) return false;
  // Asked for the first row too, although that one is told whatever the answer.
  const bool gateOpen = warnings_->shouldReport(164);
  return rows_.size() == 1 || gateOpen;
}

void RepeatedKeys::tell(const std::string& memberWarning, size_t row) {
  ++told_;
  writeToStderr(fmt::format("{}\n  {} repeats an earlier key; the values given first are kept\n",
                            memberWarning, place_(row)));
}

void RepeatedKeys::finish() {
  if (warnings_ && rows_.size() > told_)
    writeToStderr(fmt::format(
        "Warning: {} more duplicate key(s) discarded; the values given first are kept.\n",
        rows_.size() - told_));
  // Counts the rows as told, so a second finish without new drops prints nothing.
  told_ = rows_.size();
}

}  // namespace core
