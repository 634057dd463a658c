// solverhang: a test fixture that stands in for a solver that never ends.
// It ignores the signals QARN_HANG_IGNORE names ("INT", "INT,TERM"), then
// writes its process id to the file QARN_HANG_PID_FILE (whole, by a rename),
// so that a test knows it is running and can check that it is gone later.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main() {
  const char* ignore = std::getenv("QARN_HANG_IGNORE");
  const std::string ignored = ignore ? ignore : "";
  if (ignored.find("INT") != std::string::npos) std::signal(SIGINT, SIG_IGN);
  if (ignored.find("TERM") != std::string::npos) std::signal(SIGTERM, SIG_IGN);
  if (const char* pidFile = std::getenv("QARN_HANG_PID_FILE")) {
    const std::string partial = std::string(pidFile) + ".partial";
    std::ofstream(partial) << ::getpid() << '\n';
    std::rename(partial.c_str(), pidFile);
  }
  for (;;) ::pause();
}
