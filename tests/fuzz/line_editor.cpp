// Fuzz target: the line editor's decoding of keys, escape sequences and
// UTF-8, its editing steps and redraws. The input's first byte chooses the
// settings (bit 0 multi-row redraw, bit 1 Tab completion, bit 2 a 16-byte
// line buffer, bit 3 a history of three lines); the rest is what the
// terminal sends, the answers to the editor's cursor-position queries
// included. Lines are edited until the input is used up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <vector>

#include "FuzzHarness.h"
#include "cli/CommandLoop.h"
#include "cli/Completion.h"
#include "cli/LineEditor.h"

namespace {

constexpr size_t kSmallBuffer = 16;
int gTerminalOutput = -1;

// The input as a descriptor the editor reads byte by byte.
int terminalInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("keys", 0);
  if (fd < 0) qarn_fuzz::finding("memfd_create failed");
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
    qarn_fuzz::finding("cannot write the keys");
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

void configure(uint8_t settings) {
  core::LineEditorGlobals& editor = core::lineEditor();
  editor.multiLineMode = (settings & 1) != 0;
  editor.completionCallback = (settings & 2) != 0 ? core::completeCommand : nullptr;
  editor.history.clear();
  if ((settings & 8) != 0)
    for (const char* line : {"option solver cbc;", "print \"\xe4\xb8\xad\xe6\x96\x87\";", "x\ty"})
      core::appendHistoryEntry(line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  gTerminalOutput = ::open("/dev/null", O_WRONLY);
  if (gTerminalOutput < 0) qarn_fuzz::finding("cannot open /dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t settings = data[0];
  configure(settings);
  const int input = terminalInput(data + 1, size - 1);
  std::vector<char> buffer((settings & 4) != 0 ? kSmallBuffer : core::kLineBufferSize);
  qarn_fuzz::runInput([&] {
    off_t before = -1;
    for (off_t at = 0; at != before && static_cast<size_t>(at) < size - 1;
         at = ::lseek(input, 0, SEEK_CUR)) {
      before = at;
      const char* prompt = before == 0 ? core::kPrimaryPrompt : core::kContinuationPrompt;
      const int length = core::editLine(input, gTerminalOutput, buffer.data(), buffer.size(), prompt);
      if (length >= static_cast<int>(buffer.size()))
        qarn_fuzz::finding("a line longer than its buffer");
      if (length >= 0) core::appendHistoryEntry(buffer.data());
    }
  });
  ::close(input);
  return 0;
}
