// The statement journal: what units note once, what they take back, nested,
// and how a failed undo is reported.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "TestSupport.h"
#include "values/Exception.h"
#include "values/StatementJournal.h"

namespace core {
namespace {

// A thing a statement changes in place, and the note of its value.
struct Cell {
  int value = 0;
  int notes = 0;  // how often the journal was told of it
  JournalMark mark;
};

struct CellBefore {
  using Object = Cell;
  int value;
  static JournalMark& markOf(Cell& cell) { return cell.mark; }
  void undo(Cell& cell) const { cell.value = value; }
  bool sameAs(const CellBefore& other) const { return value == other.value; }
};

void set(StatementJournal& journal, Cell& cell, int value) {
  journal.noteOnce(cell, [&] {
    ++cell.notes;
    return CellBefore{cell.value};
  });
  cell.value = value;
}

TEST(StatementJournalTest, AThingIsNotedOnceAUnitAndPutBack) {
  StatementJournal journal;
  Cell cell;
  StatementJournal::Unit unit(journal);
  for (int k = 1; k <= 1000; ++k) set(journal, cell, k);
  EXPECT_EQ(cell.notes, 1);
  unit.takeBack();
  EXPECT_EQ(cell.value, 0);
}

TEST(StatementJournalTest, NothingIsNotedOutsideUnitsAndEachUnitNotesAfresh) {
  StatementJournal journal;
  Cell cell;
  set(journal, cell, 1);
  EXPECT_EQ(cell.notes, 0);
  {
    StatementJournal::Unit first(journal);
    set(journal, cell, 2);
  }
  StatementJournal::Unit second(journal);
  set(journal, cell, 3);
  EXPECT_EQ(cell.notes, 2);
  second.takeBack();
  EXPECT_EQ(cell.value, 2);
}

// Things noted one after another with equal notes share a record: each is
// still put back, also where another note comes between them.
TEST(StatementJournalTest, SharedNotesPutEveryThingBack) {
  StatementJournal journal;
  std::vector<Cell> cells(50000);
  for (size_t k = 0; k < cells.size(); ++k) cells[k].value = k % 7 == 3 ? 1 : 0;
  StatementJournal::Unit unit(journal);
  for (Cell& cell : cells) set(journal, cell, 9);
  for (Cell& cell : cells) set(journal, cell, 8);
  unit.takeBack();
  for (size_t k = 0; k < cells.size(); ++k) ASSERT_EQ(cells[k].value, k % 7 == 3 ? 1 : 0) << k;
}

// A unit that fails inside one that goes on leaves the journal as a new
// unit finds it: what the outer unit changes afterwards is noted, and when
// the outer unit fails too, nothing of either stays.
TEST(StatementJournalTest, AnInnerUnitTakenBackLeavesTheOuterUnitNotingAfresh) {
  StatementJournal journal;
  Cell outerOnly;
  Cell inner;
  Cell both;
  StatementJournal::Unit outer(journal);
  set(journal, outerOnly, 1);
  set(journal, both, 1);
  {
    StatementJournal::Unit failing(journal);
    set(journal, inner, 2);
    set(journal, both, 2);
    failing.takeBack();
  }
  EXPECT_EQ(inner.value, 0);
  EXPECT_EQ(both.value, 1);
  set(journal, inner, 3);
  set(journal, both, 3);
  {
    StatementJournal::Unit completing(journal);
    set(journal, inner, 4);
  }
  outer.takeBack();
  EXPECT_EQ(outerOnly.value, 0);
  EXPECT_EQ(inner.value, 0);
  EXPECT_EQ(both.value, 0);
}

// However a unit ends, it leaves no mark set: the next unit, whose serial
// may be the same (serials restart with every outermost unit), notes each
// thing again, one noted alone and those that shared a record alike.
TEST(StatementJournalTest, TheUnitAfterAnyEndNotesEachThingAgain) {
  enum class End { Completes, TakenBack, TakenBackInsideAnother };
  for (End end : {End::Completes, End::TakenBack, End::TakenBackInsideAnother}) {
    SCOPED_TRACE(static_cast<int>(end));
    StatementJournal journal;
    Cell alone;
    std::vector<Cell> shared(100);  // equal notes, one record
    auto changeAll = [&](int value) {
      set(journal, alone, value);
      for (Cell& cell : shared) set(journal, cell, value);
    };
    {
      std::optional<StatementJournal::Unit> outer;
      if (end == End::TakenBackInsideAnother) outer.emplace(journal);
      StatementJournal::Unit first(journal);
      changeAll(1);
      if (end != End::Completes) first.takeBack();
    }
    const int before = end == End::Completes ? 1 : 0;
    StatementJournal::Unit next(journal);
    changeAll(2);
    next.takeBack();
    EXPECT_EQ(alone.notes, 2);
    EXPECT_EQ(alone.value, before);
    for (const Cell& cell : shared) {
      ASSERT_EQ(cell.notes, 2);
      ASSERT_EQ(cell.value, before);
    }
  }
}

struct Refusing {
  bool refused = false;
};

// A note whose undo fails, as one that finds no memory would.
struct RefusingBefore {
  using Object = Refusing;
  void undo(Refusing& thing) const {
    thing.refused = true;
    throw std::bad_alloc();
  }
};

TEST(StatementJournalTest, AFailedUndoIsReportedAndTheOtherNotesArePutBack) {
  StatementJournal journal;
  Cell older;
  Cell newer;
  Refusing refusing;
  StatementJournal::Unit unit(journal);
  set(journal, older, 1);
  journal.note(refusing, RefusingBefore{});
  set(journal, newer, 1);
  qarn_test::expectError([&] { unit.takeBack(); }, ErrorKind::MemoryError,
                         "the model keeps part of the failed statement: out of memory");
  EXPECT_TRUE(refusing.refused);
  EXPECT_EQ(older.value, 0);
  EXPECT_EQ(newer.value, 0);
}

TEST(StatementJournalTest, AStatementErrorCarriesTheFailedUndo) {
  StatementJournal journal;
  Refusing refusing;
  qarn_test::expectError(
      [&] {
        runAsUnit(journal, [&] {
          journal.note(refusing, RefusingBefore{});
          raise(ErrorKind::ValueError, "bad value");
        });
      },
      ErrorKind::MemoryError,
      "bad value; the model keeps part of the failed statement: out of memory");
}

}  // namespace
}  // namespace core
