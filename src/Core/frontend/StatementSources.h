// The statement sources of a model, in the order they came, each distinct
// source kept once however often and in whatever order it comes again.
//
//   StatementSources sources;
//   sources.add(std::make_shared<Stmt>("<stdin>", "a = 1;"));
//   while (StmtPtr next = sources.takePending()) next->parse(parser);
//   sources.forEach([&](const Stmt& source) { out << source.text(); });
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "Forward.h"
#include "frontend/Stmt.h"

namespace core {

// Which kept source came when, as source numbers: four bytes for a source,
// nothing for one that repeats the source before it.
class SourceHistory {
 public:
  void append(uint32_t source);
  uint64_t size() const { return size_; }

  // Calls visit(source number) for every source appended, in order.
  template <typename Visit>
  void forEach(Visit&& visit) const;

 private:
  // An entry with this bit set says that the source before it came again
  // that many more times; any other entry is a source number.
  static constexpr uint32_t kRepeatBit = uint32_t{1} << 31;

  std::vector<uint32_t> entries_;
  uint64_t size_ = 0;
};

class StatementSources {
 public:
  // Queues `source` to run after every source queued before it. A source
  // like one kept already (same kind, name, first line and text) is not kept
  // again: it runs, and is dropped when nothing refers to it any more, so
  // that code nodes from an earlier run never see their source parsed again.
  void add(StmtPtr source);

  bool hasPending() const { return !pending_.empty(); }
  // The next source to run, which counts as run from now on; null when none
  // is waiting.
  StmtPtr takePending();

  // Every source added, run or waiting, repeats included.
  uint64_t size() const { return history_.size() + pending_.size(); }
  bool empty() const { return size() == 0; }
  // The distinct sources, in the order each first came.
  const std::vector<StmtPtr>& kept() const { return kept_; }

  // Calls visit(const Stmt&) for every source added, in order.
  template <typename Visit>
  void forEach(Visit&& visit) const;

 private:
  struct Pending {
    uint32_t kept;  // index in kept_
    StmtPtr source;
  };

  // The index in kept_ of a source like `source`, which is kept when new.
  uint32_t keep(const StmtPtr& source);

  std::vector<StmtPtr> kept_;
  // kept_ indices by the hash of their source.
  std::unordered_multimap<size_t, uint32_t> keptByHash_;
  SourceHistory history_;  // the sources run
  std::deque<Pending> pending_;
};

template <typename Visit>
void SourceHistory::forEach(Visit&& visit) const {
  uint32_t last = 0;
  for (const uint32_t entry : entries_) {
    if ((entry & kRepeatBit) == 0) {
      last = entry;
      visit(last);
      continue;
    }
    for (uint32_t time = entry & ~kRepeatBit; time > 0; --time) visit(last);
  }
}

template <typename Visit>
void StatementSources::forEach(Visit&& visit) const {
  history_.forEach([&](uint32_t source) { visit(*kept_[source]); });
  for (const Pending& pending : pending_) visit(*kept_[pending.kept]);
}

}  // namespace core
