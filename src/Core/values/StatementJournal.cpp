// The statement journal: its steps, the running journal of each thread and
// the epoch.
#include "values/StatementJournal.h"

namespace core {

namespace {

thread_local StatementJournal* tRunning = nullptr;

}  // namespace

std::atomic<uint64_t> StatementJournal::epoch_{1};

StatementJournal* StatementJournal::running() noexcept { return tRunning; }

void StatementJournal::add(std::function<void()> undo) {
  closures_.push_back(std::move(undo));
  try {
    steps_.push_back({&runClosure, this, 0, 0, static_cast<int64_t>(closures_.size() - 1)});
  } catch (...) {
    closures_.pop_back();
    throw;
  }
}

void StatementJournal::runClosure(const Step& step) noexcept {
  auto& closures = static_cast<StatementJournal*>(step.target)->closures_;
  try {
    closures[static_cast<size_t>(step.c)]();
  } catch (...) {
    // Out of memory putting a name back: the rest is still put back.
  }
}

StatementJournal::Unit::Unit(StatementJournal& journal)
    : journal_(journal),
      outer_(tRunning),
      mark_(journal.steps_.size()),
      closureMark_(journal.closures_.size()) {
  ++journal_.depth_;
  tRunning = &journal_;
  epoch_.fetch_add(1, std::memory_order_relaxed);
}

StatementJournal::Unit::~Unit() {
  tRunning = outer_;
  if (--journal_.depth_ > 0) return;
  // The outermost statement is over: nothing can take its changes back now.
  // The room a large statement took is let go.
  constexpr size_t kKeptSteps = 1 << 16;
  if (journal_.steps_.capacity() > kKeptSteps)
    std::vector<Step>().swap(journal_.steps_);
  else
    journal_.steps_.clear();
  journal_.closures_.clear();
}

void StatementJournal::Unit::takeBack() noexcept {
  auto& steps = journal_.steps_;
  while (steps.size() > mark_) {
    const Step step = steps.back();
    step.undo(step);
    steps.pop_back();
  }
  journal_.closures_.resize(closureMark_);
}

}  // namespace core
