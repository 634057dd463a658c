// Files opened while the standard streams are closed keep off their
// descriptors, and the stand-ins put in their place fail as closed streams do.
// Each check runs in a child process that has descriptors 0, 1 and 2 closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ScratchDir.h"
#include "values/StandardStreams.h"

namespace core {
namespace {

// What `checks` reported, run in a child without standard streams: the
// failures, one a line; empty when all held.
std::string inChildWithoutStandardStreams(const std::function<std::string()>& checks) {
  // The child reports through this pipe because test failures recorded in its own copy of the
  // process would not reach the parent.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(ends[0]);
    // The pipe's ends survive this loop only if the parent had its own standard streams open;
    // otherwise they could have been given these low numbers.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
    const std::string failures = checks();
    const bool sent =
        write(ends[1], failures.data(), failures.size()) == static_cast<ssize_t>(failures.size());
    // _exit skips exit handlers and the flushing of stream buffers copied from the parent, whose
    // output would otherwise appear twice.
    _exit(sent ? 0 : 1);
  }
  // The parent's copy of the write end must go before reading, or the loop below would never see
  // the end of the data.
  close(ends[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that crashes may send nothing, which would look like success without this line.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the child ended abnormally\n";
  return report;
}

// Collects failures instead of stopping at the first, so one run of the child reports them
// together.
class Failures {
 public:
  void expect(bool held, const std::string& what) {
    if (!held) text_ += what + "\n";
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

bool isClosed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// Expects an open descriptor: on a closed one fcntl gives -1, whose bits include the flag. Callers
// therefore test the number first.
bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// The stream takes a low descriptor while it is open and frees it on return, so later checks still
// find the standard streams closed.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `text` through a stream opened with `mode`; false when that fails or
// the stream took a standard stream's descriptor.
bool writeThrough(const std::string& path, const char* mode, const std::string& text) {
  std::FILE* stream = openStreamAboveStandardStreams(path.c_str(), mode);
  if (!stream) return false;
  // The descriptor must be read before fclose. In the return, fclose comes first so that the
  // stream is closed whatever the other results, and it also reports buffered text that could not
  // be written.
  const bool above = fileno(stream) > STDERR_FILENO;
  const bool written = std::fputs(text.c_str(), stream) >= 0;
  return std::fclose(stream) == 0 && above && written;
}

TEST(StandardStreamsTest, DescriptorsAreLiftedWithTheirCloseOnExec) {
  const qarn_test::ScratchDir dir;
  const std::string path = (dir / "f").string();
  std::ofstream(path) << "text";
  const std::string failures = inChildWithoutStandardStreams([&] {
    Failures failed;
    // With 0 to 2 free, open returns the lowest, 0. Lifting must move it above 2, keep its
    // close-on-exec setting and free the low number again, as the last check confirms.
    const int withFlag = liftAboveStandardStreams(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int without = liftAboveStandardStreams(open(path.c_str(), O_RDONLY));
    failed.expect(withFlag > STDERR_FILENO && closeOnExec(withFlag),
                  "a close-on-exec descriptor lifted as one");
    failed.expect(without > STDERR_FILENO && !closeOnExec(without),
                  "a plain descriptor lifted as one");
    failed.expect(liftAboveStandardStreams(withFlag) == withFlag, "a descriptor above them stays");
    failed.expect(liftAboveStandardStreams(-1) == -1, "a failed open passes through");
    failed.expect(isClosed(0) && isClosed(1) && isClosed(2), "the standard streams stay closed");
    return failed.text();
  });
  EXPECT_EQ(failures, "");
}

TEST(StandardStreamsTest, StreamsOpenAboveInEveryMode) {
  const qarn_test::ScratchDir dir;
  const std::string path = (dir / "f").string();
  std::ofstream(path) << "earlier text";
  const std::string failures = inChildWithoutStandardStreams([&] {
    Failures failed;
    // Mode "we" empties the file and "a" keeps what is there, so "earlier text" becomes "new" and
    // then "new+more", the 8 bytes read back below.
    failed.expect(writeThrough(path, "we", "new"), "written");
    failed.expect(writeThrough(path, "a", "+more"), "appended");
    failed.expect(readText(path) == "new+more", "the file emptied, then appended to");
    std::FILE* in = openStreamAboveStandardStreams(path.c_str(), "r");
    char text[16] = {};
    failed.expect(in && fileno(in) > STDERR_FILENO && std::fread(text, 1, sizeof text - 1, in) == 8,
                  "read");
    if (in) std::fclose(in);
    // Cleared so that ENOENT can only come from the failed open.
    errno = 0;
    failed.expect(
        !openStreamAboveStandardStreams((path + "-missing").c_str(), "r") && errno == ENOENT,
        "a missing file fails with its reason");
    failed.expect(isClosed(0) && isClosed(1) && isClosed(2), "the standard streams stay closed");
    return failed.text();
  });
  EXPECT_EQ(failures, "");
}

TEST(StandardStreamsTest, StandInsTakeTheDescriptorsAndFailAsClosedStreams) {
  const std::string failures = inChildWithoutStandardStreams([] {
    Failures failed;
    openClosedStandardStreams();
    failed.expect(!isClosed(0) && !isClosed(1) && !isClosed(2), "all three taken");
    char byte = 'x';
    errno = 0;
    failed.expect(read(STDIN_FILENO, &byte, 1) < 0 && errno == EBADF,
                  "standard input fails to read");
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      errno = 0;
      failed.expect(write(fd, &byte, 1) < 0 && errno == EBADF,
                    "standard output and error fail to write");
    }
    return failed.text();
  });
  EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace core
