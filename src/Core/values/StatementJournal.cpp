// The statement journal: its steps and their blocks, the running journal of
// each thread and the epoch.
#include "values/StatementJournal.h"

#include <algorithm>

namespace core {

thread_local StatementJournal* journal_detail::running [[gnu::tls_model("initial-exec")]] = nullptr;

std::atomic<uint64_t> StatementJournal::epoch_{1};

StatementJournal::~StatementJournal() { release(0, 0, 0); }

void* StatementJournal::allocate(size_t bytes, size_t alignment) {
  for (;;) {
    if (block_ < blocks_.size()) {
      const size_t at = (used_ + alignment - 1) / alignment * alignment;
      if (at + bytes <= kBlockBytes) {
        used_ = at + bytes;
        return blocks_[block_].get() + at;
      }
      ++block_;
      used_ = 0;
      continue;
    }
    if (bytes + alignment > kBlockBytes) throw std::bad_alloc();
    blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
    block_ = blocks_.size() - 1;
    used_ = 0;
  }
}

void StatementJournal::release(size_t mark, size_t block, size_t used) noexcept {
  while (steps_.size() > mark) {
    const Step& step = steps_.back();
    if (step.drop) step.drop(step.target);
    steps_.pop_back();
  }
  block_ = block;
  used_ = used;
}

StatementJournal::Unit::Unit(StatementJournal& journal)
    : journal_(journal),
      outer_(journal_detail::running),
      mark_(journal.steps_.size()),
      blockMark_(journal.block_),
      usedMark_(journal.used_) {
  ++journal_.depth_;
  journal_detail::running = &journal_;
  epoch_.fetch_add(1, std::memory_order_relaxed);
}

StatementJournal::Unit::~Unit() {
  journal_detail::running = outer_;
  if (--journal_.depth_ > 0) return;
  // The outermost statement is over: nothing can take its changes back now.
  journal_.release(0, 0, 0);
  // The room a large statement took is let go.
  constexpr size_t kKeptSteps = 1 << 16;
  if (journal_.steps_.capacity() > kKeptSteps) std::vector<Step>().swap(journal_.steps_);
  constexpr size_t kKeptBlocks = 4;
  if (journal_.blocks_.size() > kKeptBlocks) journal_.blocks_.resize(kKeptBlocks);
}

void StatementJournal::Unit::takeBack() noexcept {
  auto& steps = journal_.steps_;
  for (size_t k = steps.size(); k-- > mark_;) steps[k].undo(steps[k]);
  journal_.release(mark_, blockMark_, usedMark_);
}

}  // namespace core
