// Shared helpers for the GoogleTest suites.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "instance/Verbosity.h"
#include "values/Exception.h"

namespace qarn_test {

// Runs `action` and checks that it raises a core::Exception of `kind` whose
// message is exactly `message`.
inline void expectError(const std::function<void()>& action, core::ErrorKind kind,
                        const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "expected " << core::errorKindName(static_cast<int32_t>(kind)) << ": "
                  << message;
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.kind(), static_cast<int32_t>(kind)) << e.what();
    EXPECT_EQ(e.message(), message);
  }
}

// As expectError, and the error must carry a statement location (a
// core::ParserException); when `file` is given, it must name that file.
inline void expectLocatedError(const std::function<void()>& action, core::ErrorKind kind,
                               const std::string& message, const std::string& file = {}) {
  try {
    action();
    ADD_FAILURE() << "expected " << core::errorKindName(static_cast<int32_t>(kind)) << ": "
                  << message;
  } catch (const core::ParserException& e) {
    EXPECT_EQ(e.kind(), static_cast<int32_t>(kind)) << e.what();
    EXPECT_EQ(e.message(), message);
    if (!file.empty()) {
      EXPECT_EQ(e.file(), file);
    }
  } catch (const core::Exception& e) {
    ADD_FAILURE() << "error without a statement location: " << e.what();
  }
}

// Sets the process-wide verbosity level for the lifetime of the guard.
class VerbosityGuard {
 public:
  explicit VerbosityGuard(int32_t level) : saved_(core::verbosityLevel()) {
    core::test_support::setVerbosityLevel(level);
  }
  ~VerbosityGuard() { core::test_support::setVerbosityLevel(saved_); }

 private:
  int32_t saved_;
};

// Captures what `action` writes to standard error.
inline std::string captureStderr(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

inline std::string captureStdout(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// For a child that a signal ends: no core file, whatever the signal's
// default action.
inline void withoutCoreFiles() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

}  // namespace qarn_test
