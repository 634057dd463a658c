// Writing a file under a temporary name beside its target, and putting it
// in place only once all of it is written.
#include "values/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/StandardStreams.h"

namespace core {

namespace {

constexpr int kMaxLinkHops = 40;
// The target's name is cut to this inside the temporary name, so that the
// temporary name stays within the file system's limit.
constexpr size_t kTargetNameRoom = 200;
constexpr int kNameAttempts = 64;
// A long text is written in blocks of this size, with a poll for an
// interrupt before each.
constexpr size_t kBlockBytes = size_t{1} << 20;

// `path` with the links of its last component followed to the file they
// end at; a link that points at nothing ends at the name it points at.
std::string followLinks(std::string path, int& error) {
  for (int hops = 0;; ++hops) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) error = errno;
      return path;
    }
    if (!S_ISLNK(status.st_mode)) return path;
    if (hops == kMaxLinkHops) {
      error = ELOOP;
      return path;
    }
    std::error_code failure;
    const std::filesystem::path link = std::filesystem::read_symlink(path, failure);
    if (failure) {
      error = failure.value();
      return path;
    }
    // A relative link counts from the link's own directory.
    path = (std::filesystem::path(path).parent_path() / link).string();
  }
}

// ".<target name>.<10 random letters>.tmp" in the target's directory.
std::string temporaryNameFor(const std::string& target) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr uint64_t kLetterCount = sizeof kLetters - 1;
  std::random_device random;
  uint64_t bits = (uint64_t{random()} << 32) | random();
  std::string letters(10, ' ');
  for (char& letter : letters) {
    letter = kLetters[bits % kLetterCount];
    bits /= kLetterCount;
  }
  const std::filesystem::path path(target);
  const std::string name = path.filename().string().substr(0, kTargetNameRoom);
  return (path.parent_path() / ("." + name + "." + letters + ".tmp")).string();
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Mode mode) : path_(std::move(path)), target_(path_) {
  switch (mode) {
    case Mode::Replace:
      openReplacement();
      break;
    case Mode::Append:
      openDirectly("ae");
      break;
    case Mode::ReadOnly:
      openDirectly("re");
      break;
  }
}

AtomicFile::~AtomicFile() { discard(); }

std::string AtomicFile::openFailure() const { return std::strerror(openError_); }

void AtomicFile::openReplacement() {
  struct stat existing;
  const bool replacing = stat(path_.c_str(), &existing) == 0;
  if (!replacing && errno != ENOENT) {
    openError_ = errno;
    return;
  }
  // Devices, FIFOs and the like are no file to replace.
  if (replacing && !S_ISREG(existing.st_mode)) return openDirectly("we");
  int error = 0;
  target_ = followLinks(path_, error);
  // Renaming needs no right to write the file itself, so it is asked for here.
  if (error == 0 && replacing && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
    error = errno;
  if (error != 0) {
    openError_ = error;
    return;
  }

  // A new file gets the mode a plain open would give it (the umask applies);
  // a replaced file keeps its own, and its owner where that is allowed.
  endings_.emplace();
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryNameFor(target_);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                replacing ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0 && (fd = liftAboveStandardStreams(fd)) < 0) {
    // No descriptor is left above the standard streams': the empty file goes.
    error = errno;
    unlink(temporary_.c_str());
    errno = error;
  }
  if (fd < 0) {
    error = errno;
    temporary_.clear();
    releaseEndings();
    // A file that may be written in a directory that may not: written in
    // place, as the only way left.
    if (replacing && (error == EACCES || error == EPERM)) return openDirectly("we");
    openError_ = error;
    return;
  }
  if (replacing) {
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      // Without the right to give a file away, it stays the writer's.
    }
    fchmod(fd, existing.st_mode & 07777);
  }
  stream_ = fdopen(fd, "w");
  if (!stream_) {
    openError_ = errno;
    close(fd);
    discard();
  }
}

void AtomicFile::openDirectly(const char* mode) {
  target_ = path_;
  stream_ = openStreamAboveStandardStreams(path_.c_str(), mode);
  if (!stream_) openError_ = errno;
}

void AtomicFile::write(std::string_view text) {
  if (!stream_) fail(EBADF);
  while (!text.empty()) {
    stopAtInterrupt();
    const std::string_view block = text.substr(0, kBlockBytes);
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), stream_) != block.size())
      fail(errno != 0 ? errno : EIO);
    text.remove_prefix(block.size());
  }
}

void AtomicFile::flush() {
  if (!stream_) fail(EBADF);
  if (const int error = flushError()) fail(error);
}

void AtomicFile::commit() {
  if (!stream_) fail(EBADF);
  stopAtInterrupt();
  int error = flushError();
  errno = 0;
  if (std::fclose(std::exchange(stream_, nullptr)) != 0 && error == 0)
    error = errno != 0 ? errno : EIO;
  if (error == 0) error = putInPlace();
  if (error != 0) fail(error);
}

void AtomicFile::commitKeepingOpen() {
  if (!stream_) fail(EBADF);
  stopAtInterrupt();
  int error = flushError();
  if (error == 0) error = putInPlace();
  if (error != 0) fail(error);
}

int AtomicFile::flushError() {
  errno = 0;
  if (std::fflush(stream_) != 0) return errno != 0 ? errno : EIO;
  // An error a writer met on the stream itself, with its reason long gone.
  return std::ferror(stream_) ? EIO : 0;
}

int AtomicFile::putInPlace() {
  if (temporary_.empty()) return 0;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  temporary_.clear();
  releaseEndings();
  return 0;
}

void AtomicFile::discard() {
  if (stream_) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) unlink(std::exchange(temporary_, {}).c_str());
  releaseEndings();
}

void AtomicFile::releaseEndings() {
  if (temporary_.empty()) endings_.reset();
}

void AtomicFile::stopAtInterrupt() {
  try {
    checkStatementInterrupt();
  } catch (const Exception&) {
    // Nothing cut short takes the earlier file's place.
    if (!temporary_.empty()) discard();
    throw;
  }
}

void AtomicFile::fail(int error) {
  if (temporary_.empty()) {
    // Written directly: the file stays open, and a later write may succeed.
    if (stream_) std::clearerr(stream_);
  } else {
    discard();
  }
  raise(ErrorKind::IOWriteError, "File write error: {}: {}", path_, std::strerror(error));
}

}  // namespace core
