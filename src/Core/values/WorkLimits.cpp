/*
 * Holds process-wide caps in globals and raises an error when work passes one of them.
 * setWorkLimits replaces all the caps at once; the check functions then compare a size handed in
 * by their caller, and a cap of zero or below switches its check off. The step pair has external
 * linkage because the inline counter in the header updates it. readCappedLine gathers a line chunk
 * by chunk and puts the running length through checkLineBytes.
 */
#include "values/WorkLimits.h"

#include <array>
#include <istream>

#include "values/Exception.h"

namespace core {

namespace {
int64_t gSetMemberCap = 0;
int64_t gTextByteCap = 0;
int64_t gShapeCellCap = 0;
// Starts from the struct's default, so lines are capped even before a host calls setWorkLimits.
int64_t gLineByteCap = WorkLimits{}.lineBytes;
}  // namespace

namespace work_detail {
int64_t stepCap = 0;
// Grows only while stepCap is positive, since countWorkSteps tests the cap before it adds.
int64_t stepsDone = 0;

void stepsExhausted() {
  raise(ErrorKind::RuntimeError, "work limit reached: more than {} steps", stepCap);
}
}  // namespace work_detail

void setWorkLimits(const WorkLimits& limits) {
  work_detail::stepCap = limits.steps;
  work_detail::stepsDone = 0;
  gSetMemberCap = limits.setMembers;
  gTextByteCap = limits.textBytes;
  gShapeCellCap = limits.shapeCells;
  gLineByteCap = limits.lineBytes;
}

void checkSetMembers(int64_t count) {
  checkStatementInterrupt();
  if (gSetMemberCap > 0 && count > gSetMemberCap)
    raise(ErrorKind::RuntimeError, "work limit reached: a set of more than {} members",
          gSetMemberCap);
}

void checkTextBytes(size_t bytes) {
  if (gTextByteCap > 0 && bytes > static_cast<size_t>(gTextByteCap))
    raise(ErrorKind::RuntimeError, "work limit reached: a string of more than {} bytes",
          gTextByteCap);
}

void checkShapeCells(int64_t cells) {
  if (gShapeCellCap > 0 && cells > gShapeCellCap)
    raise(ErrorKind::RuntimeError, "work limit reached: a shape of more than {} cells",
          gShapeCellCap);
}

void checkLineBytes(size_t bytes, std::string_view file, int64_t line) {
  if (gLineByteCap > 0 && bytes > static_cast<size_t>(gLineByteCap))
    raise(ErrorKind::IOReadError, "line longer than {} bytes in file: {} line {}", gLineByteCap,
          file, line);
}

void checkStatementBytes(size_t bytes, std::string_view file, int64_t line) {
  if (gLineByteCap > 0 && bytes > static_cast<size_t>(gLineByteCap))
    raise(ErrorKind::IOReadError, "statement longer than {} bytes in file: {} line {}",
          gLineByteCap, file, line);
}

bool readCappedLine(std::istream& input, std::string& line, std::string_view file, int64_t number) {
  line.clear();
  std::array<char, 4096> chunk;
  for (;;) {
    input.getline(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (input.bad()) return false;
    const auto extracted = static_cast<size_t>(input.gcount());
    // Without failbit or eofbit the newline ended the line and was counted.
    const bool newline = !input.fail() && !input.eof();
    // gcount includes the newline, which is not stored: "abc\n" extracts 4 characters and stores
    // 3.
    const size_t stored = newline ? extracted - 1 : extracted;
    // Checked before the append, so a positive cap also bounds what `line` ever holds.
    checkLineBytes(line.size() + stored, file, number);
    line.append(chunk.data(), stored);
    if (!input.fail()) return true;
    // failbit alone: the chunk filled up inside the line.
    if (input.eof()) return !line.empty();
    // With failbit left set, the next getline would extract nothing and the loop would never end.
    input.clear(input.rdstate() & ~std::ios::failbit);
  }
}

}  // namespace core
