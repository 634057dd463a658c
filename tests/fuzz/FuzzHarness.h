// What the fuzz targets of the core share: a scratch working directory,
// silenced standard output, work limits that bound model text that is
// legitimately unbounded, and the one pass rule — a core::Exception is an
// expected outcome; any other exception escaping is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qarn_fuzz {

// Once per process, from LLVMFuzzerInitialize.
void setUp();

// Restarts the work count and runs `body`; aborts, after printing what
// escaped, when anything but a core::Exception leaves it.
void runInput(const std::function<void()>& body);

inline std::string textOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace qarn_fuzz
