// solverprobe: a test fixture that stands in for any solver program (tests
// link it under solver names). It records its argument vector, prints a line
// on each output stream, writes a canned solution and exits as told:
//   QARN_PROBE_ARGV      file to which argv is appended, one word a line, then "--"
//   QARN_PROBE_SOLUTION  file copied to <model argument without extension>.sol
//   QARN_PROBE_EXIT      exit status (default 0)
//   QARN_PROBE_SIGNAL    a signal number the probe dies of instead (11: as a crash)
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::cout << "probe output" << std::endl;
  std::cerr << "probe error" << std::endl;
  if (const char* record = std::getenv("QARN_PROBE_ARGV")) {
    std::ofstream out(record, std::ios::app);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    out << "--\n";
  }
  if (const char* canned = std::getenv("QARN_PROBE_SOLUTION"); canned && argc > 1) {
    std::string model = argv[1];
    const size_t dot = model.rfind('.');
    const size_t slash = model.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) model.erase(dot);
    std::ifstream in(canned, std::ios::binary);
    std::ofstream(model + ".sol", std::ios::binary) << in.rdbuf();
  }
  if (const char* signal = std::getenv("QARN_PROBE_SIGNAL")) {
    const int number = std::atoi(signal);
    std::signal(number, SIG_DFL);
    std::raise(number);
  }
  const char* status = std::getenv("QARN_PROBE_EXIT");
  return status ? std::atoi(status) : 0;
}
