// Runs a model file through a model instance, statement by statement, and
// reports the first error the way the interactive loop does. A stand-in for
// the `qarn` command line until it exists.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "instance/ModelInstance.h"

namespace {

// Reports on standard error after what was printed on standard output.
void report(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

// Even a process that ends without unwinding keeps what it printed.
[[noreturn]] void terminateAfterFlushing() {
  report("terminated by an uncaught exception");
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(terminateAfterFlushing);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s model.qrn\n", argv[0]);
    return 2;
  }
  int status = 0;
  {
    core::ModelInstance model;
    try {
      model.loadSource(argv[1]);
      model.eval("");
    } catch (const std::exception& e) {
      report(e.what());
      status = 1;
    } catch (...) {
      report("unknown error");
      status = 1;
    }
    std::fflush(stdout);  // before the model and its values are released
  }
  return status;
}
