// The statement journal: its records and their notes, and the taking back of a unit.
#include "values/StatementJournal.h"

#include <algorithm>
#include <string>

#include "values/Exception.h"

namespace core {

StatementJournal::~StatementJournal() { releaseSince(0); }

void* StatementJournal::allocateInNextBlock(size_t bytes) {
  const size_t next = current_ ? block_ + 1 : block_;
  if (next == blocks_.size()) blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
  block_ = next;
  current_ = blocks_[block_].get();
  used_ = bytes;
  return current_;
}

void StatementJournal::growRecords() {
  const size_t capacity = std::max<size_t>(64, 2 * capacity_);
  auto records = std::make_unique<Record[]>(capacity);
  std::copy(records_.get(), records_.get() + count_, records.get());
  records_ = std::move(records);
  capacity_ = capacity;
}

template <typename Visit>
void StatementJournal::newestFirst(size_t first, Visit&& visit) {
  size_t members = members_.size();
  for (size_t k = count_; k-- > first;) {
    const Record& record = records_[k];
    members -= record.shared;
    visit(record, members);
  }
}

void StatementJournal::unmark(const Record& record, size_t members) noexcept {
  if (record.mark) record.mark->unit_ = 0;
  if (record.shared > 0 && record.ops->unmark) record.ops->unmark(*this, members, record.shared);
}

void StatementJournal::unmarkSince(size_t first) noexcept {
  newestFirst(first, [this](const Record& record, size_t members) { unmark(record, members); });
}

void StatementJournal::releaseSince(size_t first) noexcept {
  if (first >= count_) return;
  // The marks are cleared first, for every record: a note may hold the last
  // owner of a thing an older record names.
  size_t kept = members_.size();
  newestFirst(first, [&kept](const Record& record, size_t members) {
    kept = members;
    if (record.ops->destroy) record.ops->destroy(record.note);
  });
  members_.shrinkTo(kept);
  // The notes from the first record's on are let go.
  const Record& oldest = records_[first];
  block_ = oldest.block;
  current_ = blocks_[block_].get();
  used_ = static_cast<size_t>(static_cast<std::byte*>(oldest.note) - current_);
  count_ = first;
  joinable_ = false;
}

void StatementJournal::releaseAll() noexcept {
  // The outermost statement is over: nothing can take its changes back now.
  unmarkSince(0);
  releaseSince(0);
  // The room a large statement took is let go.
  constexpr size_t kKeptRecords = 1 << 12;
  if (capacity_ > kKeptRecords) {
    records_.reset();
    capacity_ = 0;
  }
  constexpr size_t kKeptBlocks = 4;
  if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
}

void StatementJournal::restartSerials() noexcept {
  // Serials restart with every outermost unit, so this takes 2^32 units
  // within one: the records held forget their serials.
  unmarkSince(0);
  unit_ = 1;
}

namespace {

std::string messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.message();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

ErrorKind kindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return static_cast<ErrorKind>(e.kind());
  } catch (const std::bad_alloc&) {
    return ErrorKind::MemoryError;
  } catch (...) {
    return ErrorKind::RuntimeError;
  }
}

}  // namespace

void StatementJournal::Unit::takeBack() {
  StatementJournal& journal = journal_;
  std::exception_ptr failure;
  // Nothing is noted while the notes are put back.
  const uint32_t unit = std::exchange(journal.unit_, 0);
  journal.newestFirst(start_, [&](const Record& record, size_t members) {
    journal.unmark(record, members);
    try {
      record.ops->undo(record.note, record.object, journal, members, record.shared);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  });
  journal.releaseSince(start_);
  journal.unit_ = unit;
  journal.nextUnit();
  if (failure)
    raise(kindOf(failure), "the model keeps part of the failed statement: {}", messageOf(failure));
}

void StatementJournal::Unit::fail(std::exception_ptr error) {
  try {
    takeBack();
  } catch (const Exception& undoError) {
    raise(static_cast<ErrorKind>(undoError.kind()), "{}; {}", messageOf(error),
          undoError.message());
  }
  std::rethrow_exception(error);
}

}  // namespace core
