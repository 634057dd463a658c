// Counts the times files of one folder are put in place, as the kernel
// reports them (inotify): a file written where it stands counts when it is
// closed after writing, a file written under another name and renamed over
// it counts when it is renamed. A test counts the writes a step makes, not
// the time it takes.
//
//   FileWrites writes(dir);
//   instance.solve();
//   EXPECT_EQ(writes.count("m.nl"), 1);
#pragma once

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

namespace qarn_test {

class FileWrites {
 public:
  explicit FileWrites(const std::filesystem::path& folder)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (descriptor_ < 0 ||
        inotify_add_watch(descriptor_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
      ADD_FAILURE() << "cannot watch " << folder;
  }
  ~FileWrites() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;

  // The writes of the file `name` since the watch began. Every file written
  // under a temporary name also counts once under that name, when closed.
  int count(const std::string& name) {
    drain();
    return counts_[name];
  }

 private:
  // Takes in the events the kernel has queued; they are all there once the
  // writing calls have returned.
  void drain() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno != EAGAIN) ADD_FAILURE() << "cannot read the watch";
        return;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) ++counts_[event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  int descriptor_;
  std::map<std::string, int> counts_;
};

}  // namespace qarn_test
