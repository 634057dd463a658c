#include "FuzzHarness.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "FileConfinement.h"
#include "values/Exception.h"
#include "values/WorkLimits.h"

namespace qarn_fuzz {

namespace {

// Model text may loop for ever, build sets or tensors of any size or double a
// string until memory runs out: all are capped, well above what a statement of
// a few kilobytes needs to reach every path. One input line is capped too, so
// an endless line (a device read as text) ends.
constexpr core::WorkLimits kLimits{.steps = 20000,
                                   .setMembers = 5000,
                                   .textBytes = 1 << 20,
                                   .shapeCells = 5000,
                                   .lineBytes = 1 << 20};

// Findings are reported here: a copy of standard error taken before libFuzzer
// may close it (-close_fd_mask).
FILE* gReport = stderr;
// Inputs run inside a scratch directory; between inputs (when libFuzzer reads
// its corpus and writes artifacts) the working directory is the caller's.
std::filesystem::path gScratch;
std::filesystem::path gHome;
Spawning gSpawning = Spawning::Finding;

// Where libFuzzer writes the inputs it reports, as its options name them
// (-artifact_prefix, -exact_artifact_path).
FindingFiles findingFiles() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  FindingFiles files;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = std::min(text.find('\0', start), text.size());
    const std::string_view argument = std::string_view(text).substr(start, end - start);
    for (const auto& [flag, paths] : {std::pair{"-artifact_prefix=", &files.artifactPrefixes},
                                      std::pair{"-exact_artifact_path=", &files.exactPaths}})
      if (argument.starts_with(flag)) paths->emplace_back(argument.substr(std::strlen(flag)));
  }
  return files;
}

void removeScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(gScratch, ignored);
}

// libFuzzer ends a run on SIGINT or SIGTERM, as on a crash or a timeout,
// with _Exit, past the atexit removal. A small shell of its own, deaf to
// those signals, waits for the end of a pipe that only this process holds
// and then removes the scratch directory, however the run ended.
void startScratchRemover() {
  const std::string scratch = gScratch.string();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) finding("cannot start the scratch directory's remover");
  const pid_t child = fork();
  if (child < 0) finding("cannot start the scratch directory's remover");
  if (child == 0) {
    // Only calls that are safe after a fork, up to the exec.
    for (const int ended : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(ended, SIG_IGN);
    if (dup2(ends[0], STDIN_FILENO) < 0) _exit(127);
    execl("/bin/sh", "sh", "-c", "read -r _; exec rm -rf -- \"$0\"", scratch.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);
  // The writing end stays open, unwritten, until this process ends.
}

}  // namespace

void finding(const std::string& what) {
  releaseFiles();
  std::error_code ignored;
  if (!gHome.empty()) std::filesystem::current_path(gHome, ignored);
  std::fprintf(gReport, "==qarn-fuzz== FINDING: %s\n", what.c_str());
  std::fflush(gReport);
  std::abort();
}

void setUp(Spawning spawning) {
  gSpawning = spawning;
  if (int copy = dup(STDERR_FILENO); copy >= 0) {
    if (FILE* report = fdopen(copy, "w")) gReport = report;
  }
  // Statements may write files: they land in a directory of the run's own,
  // and nowhere else.
  std::string pattern = (std::filesystem::temp_directory_path() / "qarn-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) finding("cannot create a scratch directory");
  gScratch = std::filesystem::canonical(pattern);
  setConfinement(gScratch.string(), findingFiles());
  gHome = std::filesystem::current_path();
  std::atexit(removeScratch);
  startScratchRemover();
  if (!std::freopen("/dev/null", "w", stdout)) finding("cannot silence standard output");
  // An input that reads standard input (include "/dev/stdin") must not wait.
  if (!std::freopen("/dev/null", "r", stdin)) finding("cannot close standard input");
}

void tolerateCoreErrors(const std::function<void()>& step) {
  try {
    step();
  } catch (const core::Exception&) {
  }
}

std::string scratchDirectory() { return gScratch.string(); }

void runInput(const std::function<void()>& body) {
  core::setWorkLimits(kLimits);
  std::filesystem::current_path(gScratch);
  struct ReturnHome {
    ~ReturnHome() {
      std::error_code ignored;
      std::filesystem::current_path(gHome, ignored);
    }
  } returnHome;
  const FilesConfined confined;
  try {
    body();
  } catch (const core::Exception&) {
  } catch (const std::exception& e) {
    finding(std::string("non-core exception ") + typeid(e).name() + ": " + e.what());
  } catch (...) {
    finding("unknown exception");
  }
}

void writeFile(const std::string& path, std::string_view bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) finding("cannot write " + path + " in the scratch directory");
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) finding("cannot write " + path + " in the scratch directory");
}

std::optional<std::vector<std::string>> splitHead(std::string_view text, size_t count) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < count; ++i) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    parts.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  parts.emplace_back(text);
  return parts;
}

std::optional<std::string> quoted(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  if (text.find('"') == std::string::npos) return '"' + text + '"';
  if (text.find('\'') == std::string::npos) return '\'' + text + '\'';
  return std::nullopt;
}

}  // namespace qarn_fuzz

// The fuzz targets link these in place of the C library's: no input may start
// a process. A solver run (posix_spawn of a program found on the solver path)
// is refused or a finding, as the target chose; a command run by name
// (posix_spawnp, the read statement's command form) is always a finding.
extern "C" int posix_spawn(pid_t*, const char* path, const posix_spawn_file_actions_t*,
                           const posix_spawnattr_t*, char* const*, char* const*) {
  if (qarn_fuzz::gSpawning == qarn_fuzz::Spawning::Finding)
    qarn_fuzz::finding(std::string("an input started the program ") + path);
  return EPERM;
}

extern "C" int posix_spawnp(pid_t*, const char* file, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const*, char* const*) {
  qarn_fuzz::finding(std::string("an input started the command ") + file);
}
