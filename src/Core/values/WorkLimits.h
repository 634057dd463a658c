// Caps on the work model text may do, for hosts that must bound every run
// (a fuzzing harness). Only lines of input are capped unless a host sets caps.
//   core::setWorkLimits({.steps = 100000, .setMembers = 10000, .textBytes = 1 << 20,
//                        .shapeCells = 100000});
//   model.eval(text);  // a run past a cap ends in RuntimeError "work limit reached: ..."
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "values/InterruptScope.h"

namespace core {

struct WorkLimits {
  // Work steps since the limits were set: every code-node evaluation (so
  // every loop round and define call) and every item a walk over a nested
  // list visits; 0: no cap.
  int64_t steps = 0;
  // Members of any one set; 0: no cap.
  int64_t setMembers = 0;
  // Bytes of any one string built by concatenation or repetition; 0: no cap.
  int64_t textBytes = 0;
  // Cells of any one shape (a tensor, a shaped variable); 0: no cap.
  int64_t shapeCells = 0;
  // Bytes of any one line of data or model input (the read statement, CSV
  // tables, model files and the data sections in them); 0: no cap.
  int64_t lineBytes = int64_t{256} << 20;
};

// Replaces the process-wide limits and restarts the count of work steps.
void setWorkLimits(const WorkLimits& limits);

namespace work_detail {
extern int64_t stepCap;
extern int64_t stepsDone;
[[noreturn]] void stepsExhausted();
}  // namespace work_detail

// Counts `steps` work steps; RuntimeError once they exceed their cap.
inline void countWorkSteps(int64_t steps = 1) {
  checkStatementInterrupt();  // a Ctrl-C stops the statement here
  if (work_detail::stepCap > 0 && (work_detail::stepsDone += steps) > work_detail::stepCap)
    work_detail::stepsExhausted();
}

// RuntimeError when a set of `count` members exceeds the cap on set members.
// Every member added to a set passes here, so a Ctrl-C stops the statement here too.
void checkSetMembers(int64_t count);
// RuntimeError when a string of `bytes` bytes exceeds the cap on string sizes.
void checkTextBytes(size_t bytes);
// RuntimeError when a shape of `cells` cells exceeds the cap on shape cells.
void checkShapeCells(int64_t cells);
// The one rule every reader of lines keeps: a line of up to the cap's bytes,
// its newline not counted, is read; one byte more is an IOReadError naming
// the file, the line and the cap. `bytes` are those of line `line` of `file`
// read so far, without the newline that ends it, so that a reader can refuse
// a line before the rest of it is read.
void checkLineBytes(size_t bytes, std::string_view file, int64_t line);
// The same rule for a statement gathered over several lines: its text of
// `bytes` bytes, lines joined by newlines, begins on line `line` of `file`.
void checkStatementBytes(size_t bytes, std::string_view file, int64_t line);
// std::getline under the cap on line bytes: gives up as soon as the line
// passes it, before the rest of it is read. `number` is the line's, from 1.
// The eofbit of `input` is set after a last line that has no newline.
bool readCappedLine(std::istream& input, std::string& line, std::string_view file, int64_t number);

}  // namespace core
