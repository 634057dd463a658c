// Watching standard output for failed writes.
#include "instance/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace core {

// Passes everything on to std::cout's own buffer and notes the system's
// reason for the first write that failed, before later calls overwrite it.
class StandardOutputWatch::NotingBuffer : public std::streambuf {
 public:
  explicit NotingBuffer(std::streambuf* target) : target_(target) {}
  std::streambuf* target() const { return target_; }
  bool failed() const { return failed_; }
  // 0 when the failure gave no reason.
  int error() const { return error_; }
  // Notes a failure with the reason errno gives.
  void note() {
    if (failed_) return;
    failed_ = true;
    error_ = errno;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    errno = 0;
    const int_type put = target_->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(put, traits_type::eof())) note();
    return put;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    errno = 0;
    const std::streamsize put = target_->sputn(text, count);
    if (put < count) note();
    return put;
  }
  int sync() override {
    errno = 0;
    const int synced = target_->pubsync();
    if (synced != 0) note();
    return synced;
  }

 private:
  std::streambuf* target_;
  bool failed_ = false;
  int error_ = 0;
};

StandardOutputWatch::StandardOutputWatch()
    : buffer_(std::make_unique<NotingBuffer>(std::cout.rdbuf())) {
  std::cout.clear();
  std::clearerr(stdout);
  std::cout.rdbuf(buffer_.get());
}

StandardOutputWatch::~StandardOutputWatch() { std::cout.rdbuf(buffer_->target()); }

std::string StandardOutputWatch::failure() {
  std::cout.flush();
  errno = 0;
  // Also what the C library's own calls wrote, past std::cout.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) buffer_->note();
  if (!buffer_->failed()) return {};
  return buffer_->error() != 0 ? std::strerror(buffer_->error()) : "write failed";
}

}  // namespace core
