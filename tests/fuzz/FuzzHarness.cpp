#include "FuzzHarness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "values/Exception.h"
#include "values/WorkLimits.h"

namespace qarn_fuzz {

namespace {

// Model text may loop for ever, build sets of any size or double a string
// until memory runs out: all are capped, well above what a statement of a
// few kilobytes needs to reach every path.
constexpr core::WorkLimits kLimits{.steps = 20000, .setMembers = 5000, .textBytes = 1 << 20};

// Findings are reported here: a copy of standard error taken before libFuzzer
// may close it (-close_fd_mask).
FILE* gReport = stderr;
// Inputs run inside a scratch directory; between inputs (when libFuzzer reads
// its corpus and writes artifacts) the working directory is the caller's.
std::filesystem::path gScratch;
std::filesystem::path gHome;

void removeScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(gScratch, ignored);
}

[[noreturn]] void finding(const std::string& what) {
  std::error_code ignored;
  if (!gHome.empty()) std::filesystem::current_path(gHome, ignored);
  std::fprintf(gReport, "==qarn-fuzz== FINDING: %s\n", what.c_str());
  std::fflush(gReport);
  std::abort();
}

}  // namespace

void setUp() {
  if (int copy = dup(STDERR_FILENO); copy >= 0) {
    if (FILE* report = fdopen(copy, "w")) gReport = report;
  }
  // Statements may write files: they land in a directory of the run's own.
  std::string pattern = (std::filesystem::temp_directory_path() / "qarn-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) finding("cannot create a scratch directory");
  gScratch = pattern;
  gHome = std::filesystem::current_path();
  std::atexit(removeScratch);
  if (!std::freopen("/dev/null", "w", stdout)) finding("cannot silence standard output");
  // An input that reads standard input (include "/dev/stdin") must not wait.
  if (!std::freopen("/dev/null", "r", stdin)) finding("cannot close standard input");
}

void runInput(const std::function<void()>& body) {
  core::setWorkLimits(kLimits);
  std::filesystem::current_path(gScratch);
  struct ReturnHome {
    ~ReturnHome() {
      std::error_code ignored;
      std::filesystem::current_path(gHome, ignored);
    }
  } returnHome;
  try {
    body();
  } catch (const core::Exception&) {
  } catch (const std::exception& e) {
    finding(std::string("non-core exception ") + typeid(e).name() + ": " + e.what());
  } catch (...) {
    finding("unknown exception");
  }
}

}  // namespace qarn_fuzz
