// The standard output of the qarn program, for as long as a ProgramOutput
// lives: std::cout and the C stream stdout write, in the order of their
// calls, into one StandardOutputBuffer that the program owns. It is written
// out before standard error is written to and before input is waited for;
// its whole lines when full, and otherwise within about a second while
// statements run: half a second after text comes into the buffer, a timer's
// signal (SIGRTMAX, the program's own, even where the parent ignores or
// blocks it) asks the statements for them between their steps (see
// requestDeferredWork).
// A signal that ends the run writes the whole lines held first (with
// EndingSignals::catchForWholeRun). Standard output on a terminal is left to
// the C library, which writes each line as it ends.
//
//   EndingSignals::catchForWholeRun();
//   const ProgramOutput output;
//   return runCommandLine(argc, argv);
#pragma once

#include <cstdio>
#include <memory>
#include <streambuf>

namespace core {

class StandardOutputBuffer;

class ProgramOutput {
 public:
  ProgramOutput();
  // Writes out what is held and gives standard output back.
  ~ProgramOutput();
  ProgramOutput(const ProgramOutput&) = delete;
  ProgramOutput& operator=(const ProgramOutput&) = delete;

 private:
  void startClock();
  void stopClock();

  std::unique_ptr<StandardOutputBuffer> buffer_;  // null when standard output is not taken
  std::streambuf* coutBuffer_ = nullptr;
  std::FILE* cStdout_ = nullptr;
  std::FILE* intoBuffer_ = nullptr;  // the C stream that writes into the buffer
  bool clockMade_ = false;
};

}  // namespace core
