// Writing to the standard streams in order: standard output is flushed before
// anything goes to standard error, so a model's printed lines and its
// warnings keep their order when both streams go to one file, and before a
// read of input waits, so that a program that reads the output before it
// writes more input gets it. Whatever takes standard output (the C stream
// stdout too) into a buffer of its own is flushed through std::cout.
#pragma once

#include <string_view>

namespace core {

// Flushes std::cout and the C stream stdout.
void flushStandardOutput();
// Flushes standard output, then writes `text` to standard error and flushes
// it: the one way to standard error besides std::cerr, which flushes
// std::cout itself before each write (it is tied to it).
void writeToStderr(std::string_view text);
// Flushes standard output unless input is there to be read from `fd` (or
// its end): before a read that would wait for it.
void flushStandardOutputBeforeWaiting(int fd);

}  // namespace core
