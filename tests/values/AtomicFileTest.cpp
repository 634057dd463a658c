// Files written whole: the earlier file stays until commit, modes and links
// are kept, special files are written directly, and no signal that ends the
// process leaves a temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "values/AtomicFile.h"
#include "values/InterruptScope.h"

using core::AtomicFile;
using core::ErrorKind;
using core::InterruptScope;

namespace {

namespace fs = std::filesystem;

// Bytes are read unchanged. A file that cannot be opened reads as empty text, the same as an empty
// one, so the tests also look at the directory's entries where a missing file matters.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Overwrites the file in place, without AtomicFile, so it can set up the earlier state. The
// unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the function returns.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Hidden names are included, which is how a temporary file left behind shows up. The set makes
// comparisons independent of the order in which the directory lists its entries.
std::set<std::string> entriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A failed ASSERT_TRUE records the failure and leaves only this helper; the calling test goes on
// with its next line.
void replaceWith(const fs::path& path, const std::string& text) {
  AtomicFile file(path.string());
  ASSERT_TRUE(file.isOpen()) << file.openFailure();
  file.write(text);
  file.commit();
}

// Follows links and drops the file type bits. If stat fails, the zeroed status gives mode 0, which
// equals none of the modes the tests expect.
mode_t modeOf(const fs::path& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The umask belongs to the whole process, so it must be put back even when a failed assertion
// leaves the scope early. umask() returns the mask it replaces, which is the value saved here.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : saved_(umask(mask)) {}
  ~UmaskGuard() { umask(saved_); }

 private:
  mode_t saved_;
};

TEST(AtomicFileTest, TheEarlierFileStaysUntilCommit) {
  qarn_test::ScratchDir dir;
  const fs::path target = dir / "model.nl";
  writeText(target, "earlier");
  {
    AtomicFile first(target.string());
    first.write("first");
    {
      // Each writer has a temporary file of its own, hidden beside the target.
      AtomicFile second(target.string());
      second.write("second");
      const std::set<std::string> entries = entriesOf(dir);
      // The target and one temporary file for each of the two open writers.
      EXPECT_EQ(entries.size(), 3u);
      for (const std::string& name : entries) {
        if (name != "model.nl") {
          // Searching backwards from position 0 can match only at the start of the name, so this
          // is a prefix test.
          EXPECT_EQ(name.rfind(".model.nl.", 0), 0u) << name;
        }
      }
    }
    // `second` was destroyed without a commit: its text never reached the target and its temporary
    // file is gone. The target and the temporary file of `first` remain, hence two entries.
    EXPECT_EQ(readText(target), "earlier");
    EXPECT_EQ(entriesOf(dir).size(), 2u);
    first.commit();
  }
  EXPECT_EQ(readText(target), "first");
  EXPECT_EQ(entriesOf(dir), std::set<std::string>{"model.nl"});
}

TEST(AtomicFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  qarn_test::ScratchDir dir;
  {
    UmaskGuard mask(027);
    replaceWith(dir / "new", "text");
  }
  // The mode an ordinary newly created file gets: 0666 with the bits of 027 cleared is 0640.
  EXPECT_EQ(modeOf(dir / "new"), 0640u);

  writeText(dir / "kept", "earlier");
  // The usual umask of 022 would give a new file 0644, so 0604 afterwards shows that the mode came
  // from the file replaced.
  fs::permissions(dir / "kept", static_cast<fs::perms>(0604));
  replaceWith(dir / "kept", "later");
  EXPECT_EQ(readText(dir / "kept"), "later");
  EXPECT_EQ(modeOf(dir / "kept"), 0604u);
}

TEST(AtomicFileTest, LinksAreFollowedToTheFileTheyName) {
  struct {
    const char* name;
    const char* link;  // in the directory links/, to a file in files/
    bool chain;        // through a second link in links/
  } cases[] = {
      {"absolute link", nullptr, false},
      {"relative link", "../files/real", false},
      {"link to a link", "../files/real", true},
      {"link to nothing yet", "../files/new", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qarn_test::ScratchDir dir;
    fs::create_directories(dir / "links");
    fs::create_directories(dir / "files");
    const fs::path real = dir / "files" / "real";
    writeText(real, "earlier");
    // A null link stands for the absolute path of the real file, which is known only once this
    // round's scratch directory exists.
    const fs::path pointsAt = c.link ? fs::path(c.link) : real;
    fs::create_symlink(pointsAt, dir / "links" / "first");
    fs::path link = dir / "links" / "first";
    if (c.chain) {
      // The chain runs from second to first to ../files/real; each relative link is resolved from
      // links/, where it lies.
      fs::create_symlink("first", dir / "links" / "second");
      link = dir / "links" / "second";
    }
    const std::set<std::string> links = entriesOf(dir / "links");

    replaceWith(link, "later");
    EXPECT_TRUE(fs::is_symlink(link));
    // read_symlink gives the stored text, so a relative link must still be relative, not rewritten
    // to the path it resolves to.
    EXPECT_EQ(fs::read_symlink(dir / "links" / "first"), pointsAt);
    EXPECT_EQ(readText(link), "later");
    EXPECT_EQ(entriesOf(dir / "links"), links);
    std::set<std::string> files{"real"};
    // For the link to nothing, the commit creates files/new, and files/real stays beside it.
    if (pointsAt.filename() == "new") files.insert("new");
    EXPECT_EQ(entriesOf(dir / "files"), files);
  }
}

TEST(AtomicFileTest, SpecialFilesAreWrittenDirectly) {
  replaceWith("/dev/null", "nothing");
  // Renaming a temporary file over the device would have left a regular file here.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // Linux fails each write to this device for lack of space. The error may come from the write or
  // from the commit, depending on when the text leaves the buffer, so both calls are in the
  // checked step.
  AtomicFile full("/dev/full");
  qarn_test::expectError(
      [&] {
        full.write("text");
        full.commit();
      },
      ErrorKind::IOWriteError, "File write error: /dev/full: No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  qarn_test::ScratchDir dir;
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO waits for the other end to be opened, so reader and writer need separate
  // threads. The reader gets its end of input when the writer closes the FIFO.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  replaceWith(fifo, "through the pipe");
  // The join must come before `received` is read, as the other thread fills it.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(entriesOf(dir), std::set<std::string>{"fifo"});
}

TEST(AtomicFileTest, OpenFailuresSayWhy) {
  qarn_test::ScratchDir dir;
  writeText(dir / "plain", "");
  fs::create_directories(dir / "folder");
  // The two links name each other, so resolving either never reaches a file.
  fs::create_symlink("loop_b", dir / "loop_a");
  fs::create_symlink("loop_a", dir / "loop_b");
  struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing/file", "No such file or directory"},
      {"folder", "Is a directory"},
      {"plain/file", "Not a directory"},
      {"loop_a", "Too many levels of symbolic links"},
  };
  const std::set<std::string> before = entriesOf(dir);
  for (const auto& c : cases) {
    // A failed open does not throw: the object stays usable for asking the reason, and the error
    // comes with the first write.
    AtomicFile file((dir / c.name).string());
    EXPECT_FALSE(file.isOpen()) << c.name;
    EXPECT_EQ(file.openFailure(), c.reason) << c.name;
    qarn_test::expectError([&] { file.write("x"); }, ErrorKind::IOWriteError,
                           "File write error: " + file.path() + ": Bad file descriptor");
  }
  EXPECT_EQ(entriesOf(dir), before);
}

TEST(AtomicFileTest, TheLongestNameLeavesRoomForTheTemporaryName) {
  qarn_test::ScratchDir dir;
  // 255 bytes is the usual Linux limit for one file name, so a temporary name that added anything
  // to the whole target name would be refused.
  const fs::path target = dir / std::string(255, 'n');
  replaceWith(target, "text");
  EXPECT_EQ(readText(target), "text");
}

TEST(AtomicFileTest, AppendingAndReadingOpenTheFileItself) {
  qarn_test::ScratchDir dir;
  const fs::path path = dir / "log";
  writeText(path, "a\n");
  {
    AtomicFile file(path.string(), AtomicFile::Mode::Append);
    file.write("b\n");
    // The text must be readable through another stream at once, while the same object still takes
    // the next write.
    file.commitKeepingOpen();
    EXPECT_EQ(readText(path), "a\nb\n");
    file.write("c\n");
    file.commit();
  }
  EXPECT_EQ(readText(path), "a\nb\nc\n");

  AtomicFile reading(path.string(), AtomicFile::Mode::ReadOnly);
  ASSERT_TRUE(reading.isOpen());
  qarn_test::expectError(
      [&] {
        // Opening for reading succeeds, so the failure shows only when bytes reach the descriptor;
        // the flush covers a write that merely fills a buffer.
        reading.write("d\n");
        reading.flush();
      },
      ErrorKind::IOWriteError, "File write error: " + path.string() + ": Bad file descriptor");
  EXPECT_EQ(readText(path), "a\nb\nc\n");
}

// A Ctrl-C or an ending signal while a statement writes: a file under its
// temporary name is removed at the next write or at the commit, and the
// earlier file stays; a file written directly stays open.
TEST(AtomicFileTest, AnInterruptStopsTheWriteAndKeepsTheEarlierFile) {
  const std::string longText(size_t{3} << 20, 'x');
  struct {
    const char* name;
    std::function<void(AtomicFile&)> step;
  } cases[] = {
      {"write", [&](AtomicFile& file) { file.write(longText); }},
      {"commit", [](AtomicFile& file) { file.commit(); }},
      {"commit keeping open", [](AtomicFile& file) { file.commitKeepingOpen(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qarn_test::ScratchDir dir;
    const fs::path target = dir / "out.txt";
    writeText(target, "earlier");
    AtomicFile file(target.string());
    // Written before the interrupt, so that there is unfinished work to throw away.
    file.write("begun");
    // The scope has to be open before the stop is requested, since the request is for statements
    // already running.
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    InterruptScope::stopRunningStatements();
    qarn_test::expectError([&] { c.step(file); }, ErrorKind::InterruptedError,
                           "statement interrupted");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readText(target), "earlier");
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"out.txt"});
  }

  qarn_test::ScratchDir dir;
  const fs::path log = dir / "log";
  writeText(log, "a\n");
  // Opened outside the scope below, so the file outlives the interrupted statement and can be
  // written again.
  AtomicFile appending(log.string(), AtomicFile::Mode::Append);
  {
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    InterruptScope::stopRunningStatements();
    qarn_test::expectError([&] { appending.write("b\n"); }, ErrorKind::InterruptedError,
                           "statement interrupted");
  }
  appending.write("c\n");
  appending.commit();
  // The refused "b\n" must not turn up later from a buffer, and the interrupt must not outlast its
  // scope and stop "c\n".
  EXPECT_EQ(readText(log), "a\nc\n");
}

// Writes `target` through its temporary name and takes `signal` in the
// middle; the child ends by the signal once the write has stopped.
[[noreturn]] void writeEndedBy(const fs::path& target, int signal) {
  // Several of the signals tested, SIGQUIT and SIGXCPU among them, dump core by default.
  qarn_test::withoutCoreFiles();
  const InterruptScope statement(InterruptScope::Use::StopStatements);
  {
    // The inner block destroys the file before the function goes on to exit, whether or not the
    // write was stopped.
    AtomicFile file(target.string());
    file.write("begun");
    std::raise(signal);
    try {
      file.write("more");
      file.commit();
    } catch (const core::Exception&) {
    }
  }
  // A child that ends with status 0 fails the KilledBySignal check, so a lost signal is noticed.
  // std::exit does not destroy local objects, so `statement` is still open here.
  std::exit(0);
}

TEST(AtomicFileTest, AWriteEndedByAnySignalThatEndsTheProcessLeavesNoTemporaryFile) {
  // The child shares this process's scratch directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const int signal : {SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                           SIGPROF, SIGVTALRM, SIGPWR, SIGPIPE, SIGIO, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    qarn_test::ScratchDir dir;
    const fs::path target = dir / "out.txt";
    std::ofstream(target) << "earlier";
    // The pattern matches only empty error output, so the child must also end without printing
    // anything.
    EXPECT_EXIT(writeEndedBy(target, signal), testing::KilledBySignal(signal), "^$");
    EXPECT_EQ(readText(target), "earlier");
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"out.txt"});
  }
}

std::atomic<int> gHandled{0};
// Runs inside a signal handler, where little is allowed; incrementing a lock-free atomic is.
void countSignal(int) { ++gHandled; }

// SIGHUP, SIGQUIT and SIGTERM are held over a handler of the process until
// the write is over; any other signal with a handler is the process's own
// and stops nothing.
TEST(AtomicFileTest, ASignalTheProcessHandlesItselfStopsNoWriteUnlessItIsATermination) {
  struct {
    int signal;
    bool stopsTheWrite;
  } cases[] = {{SIGUSR1, false}, {SIGPROF, false}, {SIGALRM, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    struct sigaction handler {};
    handler.sa_handler = countSignal;
    sigemptyset(&handler.sa_mask);
    struct sigaction saved {};
    ::sigaction(c.signal, &handler, &saved);
    gHandled = 0;
    qarn_test::ScratchDir dir;
    const fs::path target = dir / "out.txt";
    {
      const InterruptScope statement(InterruptScope::Use::StopStatements);
      AtomicFile file(target.string());
      file.write("new");
      std::raise(c.signal);
      // For a signal that is not held, raise returns only after the handler has run, so the count
      // is already 1. A held SIGHUP has not reached the handler yet.
      EXPECT_EQ(gHandled, c.stopsTheWrite ? 0 : 1);
      if (c.stopsTheWrite) {
        qarn_test::expectError([&] { file.commit(); }, ErrorKind::InterruptedError,
                               "statement interrupted");
      } else {
        file.commit();
      }
    }
    // Leaving the block destroys the file first and the scope second, after which a held SIGHUP
    // must have reached the handler exactly once.
    EXPECT_EQ(gHandled, 1);
    // No earlier file exists here: a stopped write leaves the directory empty, a finished one
    // leaves just out.txt.
    EXPECT_EQ(entriesOf(dir).size(), c.stopsTheWrite ? 0u : 1u);
    struct sigaction after {};
    ::sigaction(c.signal, &saved, &after);
    // Restoring the saved action also reads back the current one, which must again be the test's
    // own handler after the scope has ended.
    EXPECT_EQ(after.sa_handler, countSignal);
  }
}

}  // namespace
