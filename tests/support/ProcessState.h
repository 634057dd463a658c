// What this process and its threads are doing, seen from another thread, from
// /proc and the threads' clocks: a test waits for such a state rather than for
// a while.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qarn_test {

// What follows the command name in a /proc stat file ("S 1 ..."); empty once
// the process or thread has gone. (A stream would throw at a read that fails.)
inline std::string statFields(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[1024];
  const ssize_t count = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  const std::string text(buffer, count > 0 ? static_cast<size_t>(count) : 0);
  const size_t end = text.rfind(')');
  return end == std::string::npos ? "" : text.substr(end + 1);
}

// Whether thread `tid` of this process waits in a call that blocks: for
// input, a lock, a child or a pause.
inline bool threadAsleep(pid_t tid) {
  return statFields("/proc/self/task/" + std::to_string(tid) + "/stat").starts_with(" S ");
}

// Whether a child of this process runs (or has ended and is not yet reaped).
inline bool childProcessExists() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    pid_t parent = 0;
    if (std::sscanf(statFields(entry.path() / "stat").c_str(), " %c %d", &state, &parent) == 2 &&
        parent == ::getpid())
      return true;
  }
  return false;
}

// The processor time the thread that makes it uses from then on: the work
// it has done, however busy the machine is. Read from any thread while the
// thread lives.
class ThreadWork {
 public:
  ThreadWork() {
    pthread_getcpuclockid(pthread_self(), &clock_);
    start_ = used();
  }

  bool atLeast(std::chrono::duration<double> work) const { return elapsed() >= work; }
  std::chrono::duration<double> elapsed() const { return used() - start_; }

 private:
  std::chrono::duration<double> used() const {
    timespec time{};
    clock_gettime(clock_, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  }

  clockid_t clock_{};
  std::chrono::duration<double> start_{};
};

}  // namespace qarn_test
