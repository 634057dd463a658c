// A hang limit on each case of a suite that runs its cases in one process:
// QARN_CASE_LIMIT seconds of a Release build (CTest sets it). A case that runs
// past it ends the process with its name on standard error. Without the
// variable a case runs as long as it takes.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "HangLimit.h"

namespace {

// Watches the case that runs from a thread of its own, which takes no signal
// meant for the process. The watch and its thread last until the process
// ends: a child that a case forks may end through exit(), where a thread to
// join exists only in the parent.
class CaseWatch {
 public:
  explicit CaseWatch(std::chrono::duration<double> limit) : limit_(limit) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread(&CaseWatch::watch, this).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  void caseStarted(std::string name) {
    const std::lock_guard lock(mutex_);
    case_ = std::move(name);
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit_);
    changed_.notify_one();
  }

  void caseEnded() {
    const std::lock_guard lock(mutex_);
    deadline_.reset();
    changed_.notify_one();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!deadline_) {
        changed_.wait(lock);
        continue;
      }
      if (std::chrono::steady_clock::now() >= *deadline_) {
        std::fprintf(stderr, "\n%s ran past its hang limit of %.0f s\n", case_.c_str(),
                     limit_.count());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }
      changed_.wait_until(lock, *deadline_);
    }
  }

  const std::chrono::duration<double> limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::string case_;
};

// Left alive on purpose, for the reason above.
CaseWatch* caseWatch = nullptr;

class CaseHangLimit : public testing::EmptyTestEventListener {
 public:
  explicit CaseHangLimit(std::chrono::duration<double> limit) : limit_(limit) {}

  void OnTestProgramStart(const testing::UnitTest&) override {
    if (!caseWatch) caseWatch = new CaseWatch(limit_);
  }
  void OnTestStart(const testing::TestInfo& info) override {
    caseWatch->caseStarted(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const testing::TestInfo&) override { caseWatch->caseEnded(); }

 private:
  const std::chrono::duration<double> limit_;
};

[[maybe_unused]] const bool caseHangLimitInstalled = [] {
  const char* seconds = std::getenv("QARN_CASE_LIMIT");
  if (!seconds || !*seconds) return false;
  const auto limit = qarn_test::hangLimit(std::chrono::duration<double>(std::atof(seconds)));
  testing::UnitTest::GetInstance()->listeners().Append(new CaseHangLimit(limit));
  return true;
}();

}  // namespace
