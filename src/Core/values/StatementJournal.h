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
//     running->add({&undoMyChange, object, oldValue});   // or add([=] { ... })
//   ... on failure: unit.takeBack(); in every case the unit closes when it ends.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

class StatementJournal;

namespace journal_detail {
// The journal of the innermost statement running on this thread: one
// pointer, read where a thread's own register finds it, without a call.
extern thread_local StatementJournal* running [[gnu::tls_model("initial-exec")]];
}  // namespace journal_detail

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
    // For a step that holds a function object: its destruction.
    void (*drop)(void*) noexcept = nullptr;
  };

  StatementJournal() = default;
  ~StatementJournal();
  StatementJournal(const StatementJournal&) = delete;
  StatementJournal& operator=(const StatementJournal&) = delete;

  // The journal of the innermost statement running on this thread, or null.
  static StatementJournal* running() noexcept { return journal_detail::running; }
  // A number that changes whenever a statement begins, on any thread. An
  // object that noted its state while the epoch had this value need not note
  // it again until the epoch changes: the statement running then still
  // holds the first note.
  static uint64_t epoch() noexcept { return epoch_.load(std::memory_order_relaxed); }

  void add(const Step& step) { steps_.push_back(step); }
  // A change whose undoing needs more than a step's payload: `undo()` puts
  // it back. The function object lives in the journal's own blocks.
  template <typename Undo>
  void add(Undo&& undo) {
    using Stored = std::decay_t<Undo>;
    // Room for the step first, so that it cannot fail once the object is made.
    if (steps_.size() == steps_.capacity()) steps_.reserve(std::max<size_t>(16, 2 * steps_.size()));
    void* place = allocate(sizeof(Stored), alignof(Stored));
    Stored* stored = new (place) Stored(std::forward<Undo>(undo));
    steps_.push_back({&runStored<Stored>, stored, 0, 0, 0, &dropStored<Stored>});
  }

  // The variables of store `store` numbered from `from` on were made by the
  // running statement: they go with it, so their changes need no note.
  struct NewRecords {
    uint32_t store = 0;
    int64_t from = INT64_MAX;
  };
  const NewRecords& newVariables() const { return newVariables_; }
  void setNewVariables(const NewRecords& records) { newVariables_ = records; }
  bool madeByStatement(const NewRecords& records, uint32_t store, int64_t index) const {
    return store == records.store && store != 0 && index >= records.from;
  }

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
    size_t blockMark_;
    size_t usedMark_;
  };

 private:
  template <typename Stored>
  static void runStored(const Step& step) noexcept {
    try {
      (*static_cast<Stored*>(step.target))();
    } catch (...) {
      // Out of memory putting a name back: the rest is still put back.
    }
  }
  template <typename Stored>
  static void dropStored(void* stored) noexcept {
    static_cast<Stored*>(stored)->~Stored();
  }

  // Room for a function object in the blocks, which are kept from one
  // statement to the next.
  void* allocate(size_t bytes, size_t alignment);
  // Drops the function objects of the steps from `mark` on and the steps,
  // and gives the room back to where it was.
  void release(size_t mark, size_t block, size_t used) noexcept;

  static constexpr size_t kBlockBytes = 16384;
  static std::atomic<uint64_t> epoch_;

  std::vector<Step> steps_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  size_t block_ = 0;  // the block being filled
  size_t used_ = 0;   // its bytes in use
  int32_t depth_ = 0;
  NewRecords newVariables_;
};

}  // namespace core
