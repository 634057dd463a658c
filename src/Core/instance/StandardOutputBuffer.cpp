// Standard output held in memory and written in blocks of whole lines, and
// the whole lines held written out as a signal ends the process.
#include "instance/StandardOutputBuffer.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "values/EndingSignals.h"

namespace core {

namespace {

// How long an ending waits for the reader of a pipe to take more.
constexpr int kEndingPatienceMs = 2000;

// How much of `size` bytes one write takes without waiting: anything but a
// pipe or a socket takes all; those take PIPE_BUF bytes once poll says
// there is room, waited for at most `patienceMs` (-1: for as long as it
// takes). 0 when the patience ran out.
size_t nextPiece(int fd, bool pipeLike, size_t size, int patienceMs) {
  if (!pipeLike) return size;
  for (;;) {
    pollfd watched{fd, POLLOUT, 0};
    const int ready = ::poll(&watched, 1, patienceMs);
    if (ready == 0) return 0;
    // A failed poll leaves it to the write to say why.
    if (ready > 0 || errno != EINTR) return std::min(size, size_t{PIPE_BUF});
  }
}

// One write, tried again when a signal came before it wrote anything: the
// count, or -1 with errno set.
ssize_t writeOnce(int fd, const char* data, size_t size) {
  for (;;) {
    const ssize_t count = ::write(fd, data, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

}  // namespace

StandardOutputBuffer::StandardOutputBuffer(int fd, size_t capacity)
    : fd_(fd), bytes_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {
  struct stat status {};
  pipeLike_ = ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

int StandardOutputBuffer::writeOut() noexcept {
  return writeUpTo(end_.load(std::memory_order_relaxed));
}

int StandardOutputBuffer::writeOutWholeLines() noexcept {
  const size_t written = written_.load(std::memory_order_relaxed);
  const size_t end = end_.load(std::memory_order_relaxed);
  const void* const lastLineEnd = ::memrchr(bytes_.get() + written, '\n', end - written);
  if (!lastLineEnd) {
    noticeGiven_ = false;
    // A line that fills the whole buffer cannot wait for its end.
    return end == capacity_ ? writeOut() : 0;
  }
  return writeUpTo(static_cast<size_t>(static_cast<const char*>(lastLineEnd) - bytes_.get()) + 1);
}

// Each write, and the step that notes how far the text has gone, happen with
// the ending signals held back: an ending writes from exactly there.
int StandardOutputBuffer::writeUpTo(size_t stop) noexcept {
  noticeGiven_ = false;
  int error = 0;
  size_t written = written_.load(std::memory_order_relaxed);
  while (written < stop) {
    const size_t piece = nextPiece(fd_, pipeLike_, stop - written, -1);
    const EndingSignals::Held held;
    const ssize_t count = writeOnce(fd_, bytes_.get() + written, piece);
    if (count > 0) {
      written += static_cast<size_t>(count);
    } else {
      error = count < 0 ? errno : EIO;
      if (failure_ == 0) failure_ = error;
      written = stop;
    }
    if (written < stop) {
      written_.store(written, std::memory_order_release);
      continue;
    }
    // The text up to `stop` is out: the buffer starts again from its
    // beginning, with the rest (a line only begun, which an ending leaves
    // alone).
    const size_t end = end_.load(std::memory_order_relaxed);
    std::memmove(bytes_.get(), bytes_.get() + stop, end - stop);
    end_.store(end - stop, std::memory_order_release);
    written_.store(0, std::memory_order_release);
  }
  return error;
}

void StandardOutputBuffer::writeOutAtEnding() noexcept {
  const size_t written = written_.load(std::memory_order_acquire);
  const size_t end = end_.load(std::memory_order_acquire);
  if (end <= written) return;
  const char* const text = bytes_.get() + written;
  size_t size = end - written;
  while (size > 0 && text[size - 1] != '\n') --size;
  for (size_t done = 0; done < size;) {
    const size_t piece = nextPiece(fd_, pipeLike_, size - done, kEndingPatienceMs);
    if (piece == 0) return;
    const ssize_t count = writeOnce(fd_, text + done, piece);
    if (count <= 0) return;
    done += static_cast<size_t>(count);
  }
}

std::streamsize StandardOutputBuffer::xsputn(const char* text, std::streamsize count) {
  int error = 0;
  for (size_t left = static_cast<size_t>(count); left > 0;) {
    if (end_.load(std::memory_order_relaxed) == capacity_)
      if (const int failed = writeOutWholeLines()) error = failed;
    const size_t end = end_.load(std::memory_order_relaxed);
    if (!noticeGiven_ && textWaits_) {
      noticeGiven_ = true;
      textWaits_();
    }
    const size_t taken = std::min(left, capacity_ - end);
    std::memcpy(bytes_.get() + end, text, taken);
    // The text is in place before the handler of an ending can see it.
    end_.store(end + taken, std::memory_order_release);
    text += taken;
    left -= taken;
  }
  if (error == 0) return count;
  errno = error;
  return 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int StandardOutputBuffer::sync() {
  writeOut();
  if (failure_ == 0) return 0;
  errno = std::exchange(failure_, 0);
  return -1;
}

}  // namespace core
