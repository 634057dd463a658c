// Opening and reading plain files, gzip files and command output.
#include "builtins/InputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <utility>

#include "builtins/ByteOrderMark.h"
#include "builtins/GzipInput.h"
#include "instance/TextSplit.h"
#include "values/Exception.h"
#include "values/LineEnds.h"
#include "values/PollPause.h"
#include "values/StandardStreams.h"
#include "values/WorkLimits.h"

extern char** environ;

namespace core {

namespace {

constexpr size_t kBufferSize = 1 << 16;

bool readable(const std::string& name) { return access(name.c_str(), R_OK) == 0; }

bool endsInGz(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
}

[[noreturn]] void failOpening(int error, const std::string& name) {
  raise(ErrorKind::IOReadError, "{}: {}", std::strerror(error), name);
}

// Ends a command whose output is not wanted any more: SIGTERM, then SIGKILL
// for one that is still there after a moment. The command is reaped.
void endCommand(pid_t child) {
  constexpr std::chrono::seconds kTerminateGrace{2};
  kill(child, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kTerminateGrace;
  int status = 0;
  for (PollPause pause; std::chrono::steady_clock::now() < deadline; pause.sleep()) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return;
  }
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// A close-on-exec pipe whose ends are above the standard streams' descriptors.
void openPipe(int ends[2], const std::string& name) {
  if (pipe2(ends, O_CLOEXEC) != 0) failOpening(errno, name);
  ends[0] = liftAboveStandardStreams(ends[0]);
  ends[1] = liftAboveStandardStreams(ends[1]);
  if (ends[0] >= 0 && ends[1] >= 0) return;
  const int error = errno;
  for (const int end : {ends[0], ends[1]})
    if (end >= 0) close(end);
  failOpening(error, name);
}

}  // namespace

std::vector<std::string> splitCommandWords(const std::string& command) {
  std::optional<std::vector<std::string>> words = splitQuotedWords(command, " \t");
  if (!words) raise(ErrorKind::IOReadError, "unmatched quote in command: {}", command);
  return std::move(*words);
}

InputFile::InputFile(const std::string& name, const std::string& defaultExtension,
                     Commands commands)
    : buffer_(kBufferSize) {
  if (commands == Commands::Allowed && !name.empty() && name.front() == '#')
    startCommand(name);
  else
    openFile(name, defaultExtension);
}

InputFile::~InputFile() {
  if (kind_ == Kind::Command) {
    input_ = InputDescriptor();
    // The reader stopped before the end: the command is not wanted any more.
    if (child_ > 0) endCommand(child_);
  }
}

void InputFile::openFile(const std::string& name, const std::string& defaultExtension) {
  name_ = name;
  if (!readable(name) && readable(name + defaultExtension)) name_ = name + defaultExtension;
  InputDescriptor input = InputDescriptor::open(name_);
  if (!input.isOpen()) failOpening(errno, name_);
  if (input.isDirectory()) failOpening(EISDIR, name_);
  input_ = std::move(input);
  kind_ = endsInGz(name_) ? Kind::Gzip : Kind::Plain;
  // Read through the same descriptor: a gzip FIFO is waited for as a plain one is.
  if (kind_ == Kind::Gzip) gzip_ = std::make_unique<GzipInput>(input_);
}

int64_t InputFile::plainSize() const { return kind_ == Kind::Plain ? input_.regularSize() : -1; }

// Runs the words after '#' directly (no shell) with its standard output on a pipe.
void InputFile::startCommand(const std::string& name) {
  name_ = name;
  std::vector<std::string> words = splitCommandWords(name.substr(1));
  if (words.empty()) failOpening(ENOENT, name);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int ends[2];
  openPipe(ends, name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  addNullForClosedStandardStreams(actions, {STDIN_FILENO, STDERR_FILENO});
  const int error = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    child_ = -1;
    failOpening(error, name);
  }
  // A command that is slow to write is waited for with a look at the interrupt.
  input_ = InputDescriptor(ends[0]);
  kind_ = Kind::Command;
}

// Reaps the command at the end of its output; a failure is a read error.
void InputFile::finishCommand() {
  int status = 0;
  pid_t done;
  while ((done = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
  }
  child_ = -1;
  if (done < 0) {
    // A host that reaps its children itself leaves no status to check.
    if (errno == ECHILD) return;
    failReading(std::strerror(errno));
  }
  if (WIFSIGNALED(status))
    raise(ErrorKind::IOReadError, "command '{}' was killed by signal {}", name_.substr(1),
          WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    raise(ErrorKind::IOReadError, "command '{}' failed with exit status {}", name_.substr(1),
          WEXITSTATUS(status));
}

void InputFile::failReading(const std::string& reason) const {
  raise(ErrorKind::IOReadError, "{}: {} line {}", reason, name_, linesRead_ + 1);
}

size_t InputFile::readSome(char* into, size_t capacity) {
  switch (kind_) {
    case Kind::Plain: {
      const ssize_t count = input_.read(into, capacity);
      if (count < 0) failReading(std::strerror(errno));
      return static_cast<size_t>(count);
    }
    case Kind::Gzip: {
      // A truncated or damaged stream shows here, not as a short read.
      const ssize_t count = gzip_->read(into, capacity);
      if (count < 0) failReading(gzip_->failure());
      return static_cast<size_t>(count);
    }
    case Kind::Command: {
      const ssize_t count = input_.read(into, capacity);
      if (count < 0) failReading(std::strerror(errno));
      if (count == 0) finishCommand();
      return static_cast<size_t>(count);
    }
    case Kind::None:
      break;
  }
  return 0;
}

bool InputFile::fill() {
  // Every reader of lines comes here once a buffer's worth.
  checkStatementInterrupt();
  if (atEnd_) return false;
  if (!started_) return fillStart();
  position_ = 0;
  end_ = readSome(buffer_.data(), buffer_.size());
  if (end_ == 0) atEnd_ = true;
  return end_ > 0;
}

// The first bytes are read until they tell whether the input begins with a
// byte order mark, which is passed over.
bool InputFile::fillStart() {
  started_ = true;
  position_ = 0;
  end_ = 0;
  while (end_ < kUtf8ByteOrderMark.size() &&
         kUtf8ByteOrderMark.starts_with(std::string_view(buffer_.data(), end_))) {
    const size_t count = readSome(buffer_.data() + end_, buffer_.size() - end_);
    if (count == 0) {
      atEnd_ = true;
      break;
    }
    end_ += count;
  }
  if (startsWithByteOrderMark(std::string_view(buffer_.data(), end_)))
    position_ = kUtf8ByteOrderMark.size();
  return position_ < end_ || fill();
}

int InputFile::readChar() {
  if (position_ == end_ && !fill()) return -1;
  const auto byte = static_cast<unsigned char>(buffer_[position_++]);
  if (byte == '\n') ++linesRead_;
  return byte;
}

char* InputFile::readChunk(char* buffer, int size) {
  if (size < 2) return nullptr;
  int length = 0;
  while (length < size - 1) {
    const int c = readChar();
    if (c < 0) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return nullptr;
  buffer[length] = '\0';
  return buffer;
}

bool InputFile::readLine(std::string& line, EndAt endAt) {
  line.clear();
  for (;;) {
    if (position_ == end_ && !fill()) {
      if (line.empty()) return false;
      ++linesRead_;
      return true;
    }
    if (std::exchange(lineFeedEndsLastLine_, false) && buffer_[position_] == '\n') {
      ++position_;
      continue;
    }
    const char* start = buffer_.data() + position_;
    size_t available = end_ - position_;
    const char* newline = findLineEnd(start, available, endAt);
    if (newline) available = static_cast<size_t>(newline - start) + 1;
    if (endAt == EndAt::AnyLineEndOrNul) {
      if (const auto* nul = static_cast<const char*>(std::memchr(start, '\0', available))) {
        const size_t taken = static_cast<size_t>(nul - start) + 1;
        checkLineBytes(line.size() + taken - 1, name_, linesRead_ + 1);
        line.append(start, taken);
        position_ += taken;
        return true;
      }
    }
    checkLineBytes(line.size() + available - (newline ? 1 : 0), name_, linesRead_ + 1);
    line.append(start, available);
    position_ += available;
    if (newline) {
      if (*newline == '\r') takeLineFeedAfterReturn(line);
      ++linesRead_;
      return true;
    }
  }
}

const char* InputFile::findLineEnd(const char* start, size_t size, EndAt endAt) {
  if (endAt == EndAt::Newline) return static_cast<const char*>(std::memchr(start, '\n', size));
  const size_t end = nextLineEnd(std::string_view(start, size), 0);
  return end == size ? nullptr : start + end;
}

// A line feed after a carriage return belongs to the same line end. One that
// has not come yet is passed over by the next line's read, so that no read
// waits for it.
void InputFile::takeLineFeedAfterReturn(std::string& line) {
  if (position_ == end_) {
    lineFeedEndsLastLine_ = true;
  } else if (buffer_[position_] == '\n') {
    line += '\n';
    ++position_;
  }
}

}  // namespace core
