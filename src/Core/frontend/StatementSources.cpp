// Statement sources kept once each, and the history of which came when.
#include "frontend/StatementSources.h"

#include <functional>
#include <string_view>

#include "values/Exception.h"

namespace core {

// Appending 5, 5, 5, 7 leaves three entries: 5, the repeat bit with count 2, and 7, while size_ is
// 4.
void SourceHistory::append(uint32_t source) {
  ++size_;
  if (!entries_.empty()) {
    uint32_t& last = entries_.back();
    const bool lastRepeats = (last & kRepeatBit) != 0;
    // A repeat entry is only ever pushed right after a source number, so the entry before it
    // exists and is one.
    const uint32_t lastSource = lastRepeats ? entries_[entries_.size() - 2] : last;
    if (lastSource == source) {
      if (!lastRepeats) {
        entries_.push_back(kRepeatBit | 1);
        return;
      }
      // A full count would wrap to 0 and lose its repeat bit, so the source number is written
      // again and a new count can follow it.
      if (last != ~uint32_t{0}) {
        ++last;
        return;
      }
    }
  }
  entries_.push_back(source);
}

namespace {

// Leaves out byIncludeStatement, which sameSource compares: equal sources still hash alike, and
// others that share a hash are told apart there.
size_t sourceHash(const Stmt& source) {
  size_t hash = std::hash<std::string_view>()(source.text());
  hash = hash * 31 + std::hash<std::string_view>()(source.name());
  return hash * 31 + static_cast<size_t>(source.firstLine()) * 7 +
         static_cast<size_t>(source.kind());
}

bool sameSource(const Stmt& a, const Stmt& b) {
  return a.kind() == b.kind() && a.firstLine() == b.firstLine() &&
         a.byIncludeStatement() == b.byIncludeStatement() && a.name() == b.name() &&
         a.text() == b.text();
}

}  // namespace

uint32_t StatementSources::keep(const StmtPtr& source) {
  const size_t hash = sourceHash(*source);
  const auto [first, last] = keptByHash_.equal_range(hash);
  for (auto at = first; at != last; ++at)
    if (sameSource(*kept_[at->second], *source)) return at->second;
  // Source numbers leave the history's repeat bit free.
  constexpr size_t kMaxKept = size_t{1} << 31;
  if (kept_.size() >= kMaxKept)
    raise(ErrorKind::MemoryError, "out of memory keeping more than {} statement sources", kMaxKept);
  const auto index = static_cast<uint32_t>(kept_.size());
  kept_.push_back(source);
  keptByHash_.emplace(hash, index);
  return index;
}

// The queue holds the source passed in, even when keep finds an equal one, so kept_ supplies the
// listing and pending_ what runs.
void StatementSources::add(StmtPtr source) {
  const uint32_t index = keep(source);
  pending_.push_back({index, std::move(source)});
}

// The number moves from the queue to the history, so size() and the order forEach visits stay the
// same.
StmtPtr StatementSources::takePending() {
  if (pending_.empty()) return {};
  history_.append(pending_.front().kept);
  StmtPtr next = std::move(pending_.front().source);
  pending_.pop_front();
  return next;
}

}  // namespace core
