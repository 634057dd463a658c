// Runs a model file through a model instance, statement by statement, and
// reports the first error the way the interactive loop does. A stand-in for
// the `qarn` command line until it exists.
#include <cstdio>
#include <exception>

#include "instance/ModelInstance.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s model.qrn\n", argv[0]);
    return 2;
  }
  core::ModelInstance model;
  try {
    model.loadSource(argv[1]);
    model.eval("");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
