// solverhang: a test fixture that stands in for a solver that never ends.
// It ignores the signals QARN_HANG_IGNORE names ("INT", "INT,TERM"), or,
// when QARN_HANG_SIGNAL_LOG names a file, notes there every SIGINT it gets
// ("INT" and a newline each) and goes on. Then it writes its process id to
// the file QARN_HANG_PID_FILE (whole, by a rename), so that a test knows it
// is running and can check that it is gone later.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

int gSignalLog = -1;

void noteInterrupt(int) {
  const char line[] = "INT\n";
  [[maybe_unused]] const ssize_t written = ::write(gSignalLog, line, sizeof line - 1);
}

}  // namespace

int main() {
  const char* ignore = std::getenv("QARN_HANG_IGNORE");
  const std::string ignored = ignore ? ignore : "";
  if (ignored.find("INT") != std::string::npos) std::signal(SIGINT, SIG_IGN);
  if (ignored.find("TERM") != std::string::npos) std::signal(SIGTERM, SIG_IGN);
  if (const char* log = std::getenv("QARN_HANG_SIGNAL_LOG"); log && *log) {
    gSignalLog = ::open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::signal(SIGINT, noteInterrupt);
  }
  if (const char* pidFile = std::getenv("QARN_HANG_PID_FILE")) {
    const std::string partial = std::string(pidFile) + ".partial";
    std::ofstream(partial) << ::getpid() << '\n';
    std::rename(partial.c_str(), pidFile);
  }
  for (;;) ::pause();
}
