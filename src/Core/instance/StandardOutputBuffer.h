// core::StandardOutputBuffer: a program's standard output gathered in memory
// that it owns, and written to the descriptor in large blocks: when the
// buffer is full, at a flush (sync), or when the program asks (writeOut,
// writeOutWholeLines), so that thousands of short lines cost a few system
// calls. A full buffer is written up to its last line end, the line only
// begun kept for the next block, so that what the descriptor holds ends with
// a whole line between flushes; a single line longer than the buffer is
// written as it fills. As a signal ends the process, its handler writes out
// the whole lines held (writeOutAtEnding): no ending finds a block half
// written, and none writes a block twice. One thread writes into it.
//
//   StandardOutputBuffer buffer(STDOUT_FILENO);
//   std::ostream out(&buffer);
//   out << "one\n" << "tw";
//   buffer.writeOutAtEnding();  // in a signal handler: "one\n" is written
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <streambuf>

namespace core {

class StandardOutputBuffer : public std::streambuf {
 public:
  static constexpr size_t kDefaultCapacity = size_t{1} << 16;

  explicit StandardOutputBuffer(int fd, size_t capacity = kDefaultCapacity);

  // Called on the writing thread as text comes in for the first time since
  // the buffer was last written out: a program's cue to have it written out
  // a while later.
  using Notice = void (*)() noexcept;
  void whenTextWaits(Notice notice) { textWaits_ = notice; }

  // Writes out what is held, on the thread that writes into the buffer: the
  // errno of a failed write, 0 when all went. A failure is also kept for
  // the next sync to report; its text is dropped, as the C library drops it.
  int writeOut() noexcept;
  // As writeOut, up to the last line end held: a line only begun stays.
  int writeOutWholeLines() noexcept;
  // Async-signal-safe, for the handler of a signal that ends the process on
  // the thread that writes into the buffer: writes the held text up to its
  // last line end. A pipe or socket that takes nothing for a while is given up.
  void writeOutAtEnding() noexcept;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type c) override;
  // Writes out what is held; -1, errno set to its reason, when a write
  // failed since the last sync.
  int sync() override;

 private:
  // Writes the held text up to the offset `stop`; what lies past it moves to
  // the front of the buffer.
  int writeUpTo(size_t stop) noexcept;

  int fd_;
  // A FIFO or a socket: written in pieces that the reader has room for, so
  // that no write waits with the ending signals held back.
  bool pipeLike_ = false;
  std::unique_ptr<char[]> bytes_;
  size_t capacity_;
  // The bytes [written_, end_) wait to be written. Atomic for the signal
  // handler, which looks at them between the steps of the writing thread.
  std::atomic<size_t> end_{0};
  std::atomic<size_t> written_{0};
  int failure_ = 0;  // errno of a failed write not yet reported by sync
  Notice textWaits_ = nullptr;
  bool noticeGiven_ = false;  // since the buffer was last written out
};

}  // namespace core
