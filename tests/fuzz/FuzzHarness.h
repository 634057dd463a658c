// What the fuzz targets of the core share: a scratch working directory that
// every file an input changes stays in (FileConfinement.h), silenced standard
// output, work limits that bound model text that is legitimately unbounded,
// a guard that keeps every input from starting a process, and the one pass
// rule — a core::Exception is an expected outcome; any other exception
// escaping is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarn_fuzz {

// What an attempt to start a process means. Model text may ask for a solver
// run, which is refused (the statement then fails as with a missing solver);
// a reader never starts one, so for the readers any attempt is a finding.
// Starting a command by name (the read statement's command form) is a
// finding for every target: no harness switches it on.
enum class Spawning { Refused, Finding };

// Once per process, from LLVMFuzzerInitialize.
void setUp(Spawning spawning = Spawning::Finding);

// Restarts the work count and runs `body` in the scratch directory, its file
// effects confined there; aborts, after printing what escaped, when anything
// but a core::Exception leaves it.
void runInput(const std::function<void()>& body);

// Runs one step of an input where a core::Exception is an expected outcome:
// it ends the step and the input goes on; anything else passes on to runInput.
void tolerateCoreErrors(const std::function<void()>& step);

// The scratch directory inputs run in.
std::string scratchDirectory();

// Aborts with the report of a finding the target detected itself.
[[noreturn]] void finding(const std::string& what);

inline std::string textOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes `bytes` to `path` in the current directory (the scratch directory
// while an input runs).
void writeFile(const std::string& path, std::string_view bytes);

// The first `count` lines of `text` (without their newlines) and, last, the
// rest; nullopt when `text` has fewer lines.
std::optional<std::vector<std::string>> splitHead(std::string_view text, size_t count);

// `text` as a string literal of the model language: in double quotes, or in
// single quotes when it holds a double quote; nullopt when it holds both or a
// line end, which no literal can hold.
std::optional<std::string> quoted(const std::string& text);

}  // namespace qarn_fuzz
