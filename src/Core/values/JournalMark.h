// core::JournalMark: kept by a thing a statement may change in place, it
// tells whether the running unit of its model's journal (StatementJournal)
// has noted the thing. A copy of a thing is not noted: copying a mark gives
// a clear one.
#pragma once

#include <cstdint>

namespace core {

class StatementJournal;

class JournalMark {
 public:
  JournalMark() = default;
  JournalMark(const JournalMark&) noexcept {}
  JournalMark& operator=(const JournalMark&) noexcept { return *this; }

 private:
  friend class StatementJournal;
  uint32_t unit_ = 0;  // the serial of the unit that noted it; 0: none
};

}  // namespace core
