// Runs a program in a child process and measures it from outside: wall time
// from start to exit and the child's own peak resident set size, so that
// every measurement starts from a fresh process and peers (glpsol) are
// measured the same way.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace qarn_bench {

struct ChildResult {
  bool ok = false;
  double seconds = 0;
  double peakMiB = 0;
};

// Runs `arguments` (the program first, found on PATH) with its standard
// output discarded when `quiet` is set, and standard input read from the
// file `input` when one is named.
inline ChildResult runChild(const std::vector<std::string>& arguments, bool quiet = true,
                            const std::string& input = "") {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  ChildResult result;
  Stopwatch clock;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    return result;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.seconds = clock.seconds();
  result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Ends the line a child case printed with the figures of its process.
inline void printProcessFigures(const ChildResult& child) {
  std::printf(", process %6.3f s, peak %5.0f MiB%s\n", child.seconds, child.peakMiB,
              child.ok ? "" : " FAILED");
  std::fflush(stdout);
}

// The exit status of a case run on the child side: what `body` answers, or 1
// after printing the message of an exception that escaped it.
template <class Body>
int caseStatus(Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// The path of the running program, for running one of its own cases as a child.
inline std::string selfPath() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

}  // namespace qarn_bench
