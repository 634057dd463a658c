// The qarn program: the command line of libqarn.
#include "cli/CommandLine.h"

int main(int argc, char** argv) { return core::runCommandLine(argc, argv); }
