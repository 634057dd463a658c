// core::StatementJournal: what the statements running on a thread changed in
// place in what existed before they began, so that one that fails or is
// stopped can be taken back. What a statement makes anew is not written
// here: the tables that hold it note their sizes when it begins and drop
// what lies past them. A journal belongs to one model; units nest, and an
// inner unit that completes leaves its steps to the unit around it.
//
//   StatementJournal journal;
//   StatementJournal::Unit unit(journal);
//   if (StatementJournal* running = StatementJournal::running())
//     running->add({&undoMyChange, object, oldValue});
//   ... on failure: unit.takeBack(); in every case the unit closes when it ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class StatementJournal {
 public:
  // One change to put back: `undo` is called with the step itself. The
  // payload fields mean what the function that made the step says.
  struct Step {
    void (*undo)(const Step&) noexcept;
    void* target = nullptr;
    double a = 0;
    double b = 0;
    int64_t c = 0;
  };

  StatementJournal() = default;
  StatementJournal(const StatementJournal&) = delete;
  StatementJournal& operator=(const StatementJournal&) = delete;

  // The journal of the innermost statement running on this thread, or null.
  static StatementJournal* running() noexcept;
  // A number that changes whenever a statement begins, on any thread. An
  // object that noted its state while the epoch had this value need not note
  // it again until the epoch changes: the statement running then still
  // holds the first note.
  static uint64_t epoch() noexcept { return epoch_.load(std::memory_order_relaxed); }

  void add(const Step& step) { steps_.push_back(step); }
  // A change whose undoing needs more than a step's payload.
  void add(std::function<void()> undo);
  bool recording() const { return depth_ > 0; }

  // A statement's span of the journal, from its opening to its end.
  class Unit {
   public:
    explicit Unit(StatementJournal& journal);
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // Puts back, newest first, every change noted since the unit opened.
    void takeBack() noexcept;

   private:
    StatementJournal& journal_;
    StatementJournal* outer_;
    size_t mark_;
    size_t closureMark_;
  };

 private:
  static void runClosure(const Step& step) noexcept;

  static std::atomic<uint64_t> epoch_;

  std::vector<Step> steps_;
  std::vector<std::function<void()>> closures_;
  int32_t depth_ = 0;
};

}  // namespace core
