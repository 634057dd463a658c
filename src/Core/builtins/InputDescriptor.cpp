// Reading descriptors that may have to wait, with a look at the interrupt.
#include "builtins/InputDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/OrderedOutput.h"
#include "values/StandardStreams.h"

namespace core {

namespace {

// How long one wait for input lasts before the interrupt is looked at again
// (a SIGINT on this thread ends the wait at once).
constexpr int kWaitSliceMs = 100;
constexpr size_t kStreamBufferSize = 1 << 16;

void setNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Until `fd` has input, its writer has gone, or the statement is interrupted.
// What was printed is out before the wait: the writer may wait for it.
void waitForInput(int fd) {
  flushStandardOutputBeforeWaiting(fd);
  for (;;) {
    checkStatementInterrupt();
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, kWaitSliceMs);
    if (ready > 0 || (ready < 0 && errno != EINTR && errno != EAGAIN)) return;
  }
}

}  // namespace

InputDescriptor::InputDescriptor(int fd) : fd_(fd) {
  struct stat status {};
  if (::fstat(fd_, &status) == 0) {
    directory_ = S_ISDIR(status.st_mode);
    if (S_ISREG(status.st_mode)) regularSize_ = static_cast<int64_t>(status.st_size);
  }
  setNonBlocking(fd_);
}

// Without O_NONBLOCK, opening a FIFO would wait for a writer, deaf to Ctrl-C.
InputDescriptor InputDescriptor::open(const std::string& path) {
  const int fd = liftAboveStandardStreams(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  return fd < 0 ? InputDescriptor() : InputDescriptor(fd);
}

InputDescriptor::InputDescriptor(InputDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      directory_(other.directory_),
      regularSize_(other.regularSize_) {}

InputDescriptor& InputDescriptor::operator=(InputDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    directory_ = other.directory_;
    regularSize_ = other.regularSize_;
  }
  return *this;
}

InputDescriptor::~InputDescriptor() { close(); }

void InputDescriptor::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// A FIFO without a writer reads as its end, so anything but a regular file
// is read only once poll says that input or the end is there.
ssize_t InputDescriptor::read(char* into, size_t capacity) {
  for (;;) {
    if (regularSize_ < 0) waitForInput(fd_);
    const ssize_t count = ::read(fd_, into, capacity);
    if (count >= 0 || (errno != EINTR && errno != EAGAIN)) return count;
  }
}

// The buffer is left as it comes: only the bytes read into it are looked at.
InputDescriptorBuf::InputDescriptorBuf(InputDescriptor& input, std::string name)
    : input_(input),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(kStreamBufferSize)) {}

std::string_view InputDescriptorBuf::unread() {
  if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof())) return {};
  return std::string_view(gptr(), static_cast<size_t>(egptr() - gptr()));
}

InputDescriptorBuf::int_type InputDescriptorBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const ssize_t count = input_.read(buffer_.get(), kStreamBufferSize);
  if (count < 0) raise(ErrorKind::IOReadError, "{}: {}", std::strerror(errno), name_);
  if (count == 0) return traits_type::eof();
  setg(buffer_.get(), buffer_.get(), buffer_.get() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace core
