// Runs an action in a forked child whose files may not grow past a given
// size, so that its writes fail the way a full disk makes them fail (the
// child ignores SIGXFSZ, so a write past the limit fails with EFBIG).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

#include "values/Exception.h"

namespace qarn_test {

struct ChildOutcome {
  bool raised = false;  // the action raised a core::Exception
  std::string message;  // its message
};

// The outcome of `action` run in a child with files limited to `limit`
// bytes. A child that ends any other way (another exception, a signal)
// answers raised = false and a message saying how it ended.
inline ChildOutcome runUnderFileSizeLimit(rlim_t limit, const std::function<void()>& action) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {false, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_FSIZE, &cap);
    std::string report = "0";
    try {
      action();
    } catch (const core::Exception& e) {
      report = "1" + e.message();
    } catch (const std::exception& e) {
      report = std::string("0other exception: ") + e.what();
    }
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = write(pipeEnds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char chunk[512];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    report.append(chunk, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || report.empty())
    return {false, "the child ended abnormally, status " + std::to_string(status)};
  return {report[0] == '1', report.substr(1)};
}

}  // namespace qarn_test
