// core::InputDescriptor: an open file descriptor that input is read from,
// whatever it names: a regular file, a FIFO, a pipe or a terminal. Opening
// never waits for a writer, and a read that has to wait for data writes out
// standard output first and looks at the statement interrupt meanwhile, so
// a Ctrl-C stops it.
//
//   InputDescriptor input = InputDescriptor::open("ff");  // a FIFO opens at once
//   if (!input.isOpen()) fail(errno);
//   char buffer[4096];
//   ssize_t count = input.read(buffer, sizeof buffer);    // waits, interruptibly
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace core {

class InputDescriptor {
 public:
  InputDescriptor() = default;
  // Takes over `fd`, which from now on never blocks a read.
  explicit InputDescriptor(int fd);
  // Opened for reading; not open (errno set) when it cannot be.
  static InputDescriptor open(const std::string& path);
  InputDescriptor(InputDescriptor&& other) noexcept;
  InputDescriptor& operator=(InputDescriptor&& other) noexcept;
  ~InputDescriptor();

  bool isOpen() const { return fd_ >= 0; }
  bool isDirectory() const { return directory_; }
  // The size of a regular file; -1 for anything else.
  int64_t regularSize() const { return regularSize_; }

  // Up to `capacity` bytes, 0 at the end of the input, -1 (errno set) on a
  // read error. Input that is not there yet is waited for; a Ctrl-C while
  // waiting ends the statement (InterruptedError).
  ssize_t read(char* into, size_t capacity);

 private:
  void close();

  int fd_ = -1;
  bool directory_ = false;
  int64_t regularSize_ = -1;
};

// A stream buffer over an input descriptor, for readers of streams. A read
// error is an IOReadError naming `name`; it and an interrupt pass through
// a stream whose exceptions include badbit. A reader that knows the buffer
// may take its bytes in place rather than copy them out:
//
//   for (std::string_view bytes; !(bytes = buffer.unread()).empty();) {
//     buffer.take(bytes.size());  // valid until the next unread()
//     use(bytes);
//   }
class InputDescriptorBuf : public std::streambuf {
 public:
  InputDescriptorBuf(InputDescriptor& input, std::string name);

  // The bytes read and not taken yet, read anew when none are left (waiting
  // as underflow does); empty at the end of the input.
  std::string_view unread();
  // Takes the first `count` bytes of unread().
  void take(size_t count) { gbump(static_cast<int>(count)); }

 protected:
  int_type underflow() override;

 private:
  InputDescriptor& input_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace core
