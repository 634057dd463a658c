// Keeping the files QARN opens off the standard streams' descriptors.
#include "values/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace core {

namespace {

constexpr int kFirstFileDescriptor = STDERR_FILENO + 1;

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// /dev/null stands in for a closed stream opened against the stream's
// direction: its number is taken, and reading standard input or writing
// standard output or error fails with EBADF, as it did while it was closed.
int standInFlags(int fd) { return fd == STDIN_FILENO ? O_WRONLY : O_RDONLY; }

// A copy of `fd` above the standard streams' descriptors, close-on-exec as
// `fd` is; -1 (errno set) when none can be made.
int copyAboveStandardStreams(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return -1;
  return ::fcntl(fd, (flags & FD_CLOEXEC) ? F_DUPFD_CLOEXEC : F_DUPFD, kFirstFileDescriptor);
}

// Closes `fd` keeping the errno of what went before.
void closeKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

}  // namespace

int liftAboveStandardStreams(int fd) {
  if (fd < 0 || fd >= kFirstFileDescriptor) return fd;
  const int lifted = copyAboveStandardStreams(fd);
  closeKeepingErrno(fd);
  return lifted;
}

std::FILE* openStreamAboveStandardStreams(const char* path, const char* mode) {
  std::FILE* stream = std::fopen(path, mode);
  if (!stream || ::fileno(stream) >= kFirstFileDescriptor) return stream;
  // The open has created or emptied the file as its mode asks; the stream on
  // the copy only takes the mode's direction.
  const int lifted = copyAboveStandardStreams(::fileno(stream));
  std::FILE* moved = lifted < 0 ? nullptr : ::fdopen(lifted, mode);
  if (!moved && lifted >= 0) closeKeepingErrno(lifted);
  const int error = errno;
  std::fclose(stream);
  errno = error;
  return moved;
}

void openClosedStandardStreams() {
  // From the lowest up, so that each open takes the descriptor looked at.
  for (int fd = STDIN_FILENO; fd < kFirstFileDescriptor; ++fd) {
    if (!isClosed(fd)) continue;
    const int opened = ::open("/dev/null", standInFlags(fd));
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void addNullForClosedStandardStreams(posix_spawn_file_actions_t& actions,
                                     std::initializer_list<int> inherited) {
  for (const int fd : inherited)
    if (isClosed(fd))
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", standInFlags(fd), 0);
}

}  // namespace core
