// core::GzipInput: the decompressed bytes of gzip input read from an
// InputDescriptor, so that a gzip FIFO is waited for as a plain one is (a
// Ctrl-C stops the wait). Members that follow each other are read as one
// stream, bytes after the last member are passed over, and input that does
// not begin as gzip data is read as it is.
//
//   GzipInput gzip(input);
//   char buffer[4096];
//   for (ssize_t n; (n = gzip.read(buffer, sizeof buffer)) > 0;) use(buffer, n);
//   // n < 0: gzip.failure() says why
#pragma once

#include <sys/types.h>
#include <zlib.h>

#include <cstddef>
#include <memory>
#include <string>

#include "builtins/InputDescriptor.h"

namespace core {

class GzipInput {
 public:
  // Reads from `input`, which outlives it.
  explicit GzipInput(InputDescriptor& input);
  ~GzipInput();
  GzipInput(const GzipInput&) = delete;
  GzipInput& operator=(const GzipInput&) = delete;

  // Up to `capacity` decompressed bytes, 0 at the end of the input, -1 on a
  // read error or damaged data (failure() says which). Returns what it has
  // before it would wait for more input.
  ssize_t read(char* into, size_t capacity);
  const std::string& failure() const { return failure_; }

 private:
  enum class Mode { Look, Inflate, Copy, End };

  // Reads more input after the bytes not yet taken: false at the end of the
  // input or on a read error (failure_ set).
  bool readMore();
  void lookAtNextMember();
  ssize_t fail(std::string reason);

  InputDescriptor& input_;
  z_stream stream_{};
  bool inflateReady_ = false;
  std::unique_ptr<unsigned char[]> bytes_;
  Mode mode_ = Mode::Look;
  bool memberSeen_ = false;
  bool inputEnded_ = false;
  std::string failure_;
};

}  // namespace core
