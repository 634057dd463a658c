// core::StatementJournal: what the statements of one model changed in place
// in what existed before they began, so that one that fails or is stopped
// can be taken back. A model keeps one journal and hands it to the tables it
// owns; statements run as units (Unit), which nest: an inner unit that
// completes leaves its notes to the unit around it.
//
// A note is a plain record of what a thing was before its first change in
// the running unit: a type with
//   using Object = ...;                  the thing noted (void: none)
//   void undo(Object&) const;            puts it back as it was (undo())
//   static JournalMark& markOf(Object&); (optional) noted once a unit
//   bool sameAs(const Note&) const;      (optional) noted one after another
//                                        with an equal note, things share
//                                        one record and take a pointer each
// and the journal is told before the change:
//
//   journal.noteOnce(var, [&] { return BoundsBefore{var.lower(), ...}; });
//   var.setLower(3);
//
// Each thing that may be noted keeps a JournalMark (JournalMark.h, all that
// the headers of such things need): the journal notes it once per unit,
// whatever the number of changes, and every mark that is set belongs to a
// record the journal still holds, which clears it when it goes.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "values/ChunkedVector.h"
#include "values/JournalMark.h"

namespace core {

namespace journal_detail {
// A note of one thing that keeps a mark. The first clause keeps the second
// from naming a reference to void.
template <typename Note>
concept MarkedNote = !std::is_void_v<typename Note::Object> &&
                     requires(typename Note::Object& object) { Note::markOf(object); };
}  // namespace journal_detail

class StatementJournal {
 public:

  StatementJournal() = default;
  ~StatementJournal();
  StatementJournal(const StatementJournal&) = delete;
  StatementJournal& operator=(const StatementJournal&) = delete;

  // Whether a statement runs: what changes now is noted.
  bool recording() const noexcept { return unit_ != 0; }
  // Whether the running unit is an outermost one: none around it can take
  // back what the units before it did.
  bool outermost() const noexcept { return depth_ == 1; }
  // Whether the thing keeping `mark` has not been noted in the running unit
  // (false while no unit runs).
  bool firstChange(const JournalMark& mark) const noexcept { return mark.unit_ != unit_; }

  // Notes what `object` was before the change about to be made; sets its
  // mark, if its note type has one. Nothing while no unit runs. When it
  // throws, `before` is as it was given.
  template <typename Note>
  void note(typename Note::Object& object, Note&& before);
  // A note of no one thing, such as one that finds what it puts back.
  template <typename Note>
  void note(Note&& before);
  // The same, once per unit: `make()` gives the note when the object has
  // not been noted in the running unit.
  template <typename Object, typename Make>
  void noteOnce(Object& object, Make&& make) {
    using Note = std::decay_t<decltype(make())>;
    if (firstChange(Note::markOf(object))) [[unlikely]]
      note<Note>(object, make());
  }

  // A statement's span of the journal, from its opening to its end.
  class Unit {
   public:
    explicit Unit(StatementJournal& journal) : journal_(journal), start_(journal.count_) {
      journal.open();
    }
    ~Unit() { journal_.close(); }
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // Puts back, newest first, every change noted since the unit opened;
    // the journal is then as a new unit would find it. Every note is put
    // back even when one fails; the first failure then goes on as a
    // core::Exception.
    void takeBack();
    // Takes the unit back after the statement failed with `error`, then
    // throws `error` again; if taking back failed too, the error says both.
    [[noreturn]] void fail(std::exception_ptr error);

   private:
    StatementJournal& journal_;
    const size_t start_;  // the records before the unit's
  };

 private:
  // How the records of one note type are undone, unmarked and destroyed.
  struct Ops {
    void (*undo)(const void* note, void* object, StatementJournal& journal, size_t first,
                 size_t count);
    void (*unmark)(StatementJournal& journal, size_t first, size_t count) noexcept;
    void (*destroy)(void* note) noexcept;
  };
  struct Record {
    const Ops* ops;
    void* object;     // the thing noted; for a shared note, the first
    void* note;       // in blocks_[block]
    JournalMark* mark;       // the object's, or null
    uint32_t block;
    uint32_t shared;  // further things, at the end of members_ before those of later records
  };

  template <typename Note>
  static constexpr bool kMarked = journal_detail::MarkedNote<Note>;
  template <typename Note>
  static constexpr bool kShared = requires(const Note& a) {
    { a.sameAs(a) } -> std::same_as<bool>;
  };

  template <typename Note>
  static void undoNote(const void* note, void* object, StatementJournal& journal, size_t first,
                       size_t count) {
    const Note& before = *static_cast<const Note*>(note);
    if constexpr (std::is_void_v<typename Note::Object>) {
      before.undo();
    } else {
      for (size_t k = first + count; k-- > first;)
        before.undo(*static_cast<typename Note::Object*>(journal.members_[k]));
      before.undo(*static_cast<typename Note::Object*>(object));
    }
  }
  template <typename Note>
  static void unmarkShared(StatementJournal& journal, size_t first, size_t count) noexcept {
    for (size_t k = first; k < first + count; ++k)
      Note::markOf(*static_cast<typename Note::Object*>(journal.members_[k])).unit_ = 0;
  }
  template <typename Note>
  static void destroyNote(void* note) noexcept {
    static_cast<Note*>(note)->~Note();
  }
  template <typename Note>
  static constexpr Ops opsOf() {
    Ops ops{&undoNote<Note>, nullptr, nullptr};
    if constexpr (kMarked<Note> && kShared<Note>) ops.unmark = &unmarkShared<Note>;
    if constexpr (!std::is_trivially_destructible_v<Note>) ops.destroy = &destroyNote<Note>;
    return ops;
  }
  template <typename Note>
  static constexpr Ops kOps = opsOf<Note>();

  void open() {
    ++depth_;
    nextUnit();
  }
  void close() noexcept {
    if (--depth_ > 0) return;
    unit_ = 0;
    if (count_ > 0) releaseAll();
  }
  // Takes a unit serial no mark holds: a unit opens, or one was taken back.
  void nextUnit() noexcept {
    joinable_ = false;
    if (++unit_ == 0) [[unlikely]]
      restartSerials();
  }
  void restartSerials() noexcept;

  // Room for a note in the blocks, which are kept from one statement to the next.
  void* allocate(size_t bytes) {
    if (used_ + bytes <= kBlockBytes && current_) [[likely]] {
      void* place = current_ + used_;
      used_ += bytes;
      return place;
    }
    return allocateInNextBlock(bytes);
  }
  void* allocateInNextBlock(size_t bytes);
  void growRecords();
  template <typename Stored>
  void store(void* object, JournalMark* mark, Stored&& before);
  // Adds `object` to the last record when it is a note of the same type
  // equal to `before`, made in the running unit.
  template <typename Note>
  bool joinLast(typename Note::Object& object, const Note& before);

  // Visits the records from `first` on, newest first, each with the
  // position in members_ of its further things.
  template <typename Visit>
  void newestFirst(size_t first, Visit&& visit);
  // Clears the marks of one record, of its further things too.
  void unmark(const Record& record, size_t members) noexcept;
  // Clears the marks of the records from `first` on.
  void unmarkSince(size_t first) noexcept;
  // Drops the records from `first` on with their notes, whose marks are clear.
  void releaseSince(size_t first) noexcept;
  void releaseAll() noexcept;

  static constexpr size_t kBlockBytes = 16384;

  std::unique_ptr<Record[]> records_;  // trivially copied when they grow
  size_t count_ = 0;
  size_t capacity_ = 0;
  ChunkedVector<void*> members_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* current_ = nullptr;  // blocks_[block_], once there is one
  size_t block_ = 0;
  size_t used_ = 0;               // its bytes in use
  uint32_t unit_ = 0;             // 0 while no unit runs, and while one is taken back
  int32_t depth_ = 0;
  bool joinable_ = false;         // the last record was made in the running unit
};

template <typename Stored>
void StatementJournal::store(void* object, JournalMark* mark, Stored&& before) {
  static_assert(std::is_nothrow_move_constructible_v<Stored>);
  static_assert(alignof(Stored) <= alignof(std::max_align_t));
  constexpr size_t bytes =
      (sizeof(Stored) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
      alignof(std::max_align_t);
  static_assert(bytes <= kBlockBytes);
  if (count_ == capacity_) growRecords();
  void* place = allocate(bytes);
  new (place) Stored(std::move(before));
  records_[count_++] = {&kOps<Stored>, object, place, mark, static_cast<uint32_t>(block_), 0};
  joinable_ = true;
}

template <typename Note>
bool StatementJournal::joinLast(typename Note::Object& object, const Note& before) {
  if constexpr (kShared<Note>) {
    if (!joinable_) return false;
    Record& last = records_[count_ - 1];
    if (last.ops != &kOps<Note> || last.shared == UINT32_MAX) return false;
    if (!static_cast<const Note*>(last.note)->sameAs(before)) return false;
    members_.push_back(&object);
    ++last.shared;
    if constexpr (kMarked<Note>) Note::markOf(object).unit_ = unit_;
    return true;
  }
  return false;
}

template <typename Note>
void StatementJournal::note(typename Note::Object& object, Note&& before) {
  using Stored = std::decay_t<Note>;
  if (!recording()) return;
  if (joinLast<Stored>(object, before)) return;
  JournalMark* mark = nullptr;
  if constexpr (kMarked<Stored>) mark = &Stored::markOf(object);
  store<Stored>(&object, mark, std::move(before));
  if (mark) mark->unit_ = unit_;
}

template <typename Note>
void StatementJournal::note(Note&& before) {
  using Stored = std::decay_t<Note>;
  static_assert(std::is_void_v<typename Stored::Object>);
  if (recording()) store<Stored>(nullptr, nullptr, std::move(before));
}

// Runs `run` as a unit of `journal`: when it throws, what it changed is put
// back and the error goes on.
template <typename Run>
decltype(auto) runAsUnit(StatementJournal& journal, Run&& run) {
  StatementJournal::Unit unit(journal);
  try {
    return run();
  } catch (...) {
    unit.fail(std::current_exception());
  }
}

}  // namespace core
