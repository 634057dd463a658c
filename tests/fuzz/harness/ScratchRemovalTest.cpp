// fuzz_model_text ended by SIGINT or SIGTERM while it fuzzes, as a Ctrl-C or
// a job runner ends it: its scratch directory in TMPDIR goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HangLimit.h"
#include "ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qarn_test::ScratchDir;

std::string entriesOf(const fs::path& directory) {
  std::string entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory))
    entries += entry.path().string() + " ";
  return entries;
}

// Whether `condition` held within `seconds`, a limit that only catches a
// hang, looked at every 10 ms.
bool within(double seconds, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() +
                        qarn_test::hangLimit(std::chrono::duration<double>(seconds));
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The target fuzzing on an empty corpus for up to a minute, its output
// discarded, with TMPDIR set to `temporary`.
pid_t startFuzzing(const fs::path& temporary, const fs::path& corpus) {
  std::vector<std::string> arguments = {QARN_FUZZ_MODEL_TEXT, "-max_total_time=60",
                                        "-close_fd_mask=3", corpus.string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = {"TMPDIR=" + temporary.string()};
  for (char** variable = environ; *variable; ++variable)
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) variables.emplace_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0) << "cannot start " << argv[0];
  return error == 0 ? pid : -1;
}

class ScratchRemovalTest : public testing::TestWithParam<int> {};

TEST_P(ScratchRemovalTest, EndingTheRunRemovesTheScratchDirectory) {
  ScratchDir temporary("fuzz-tmp");
  ScratchDir corpus("corpus");
  const pid_t pid = startFuzzing(temporary, corpus);
  ASSERT_GT(pid, 0);
  // The fuzzing is under way once it has kept an input of its own.
  const bool started =
      within(30, [&] { return !entriesOf(temporary).empty() && !entriesOf(corpus).empty(); });
  kill(pid, GetParam());
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(started) << "the target made no scratch directory or kept no input";
  EXPECT_TRUE(within(10, [&] { return entriesOf(temporary).empty(); }))
      << "left behind: " << entriesOf(temporary);
}

INSTANTIATE_TEST_SUITE_P(Signals, ScratchRemovalTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

}  // namespace
