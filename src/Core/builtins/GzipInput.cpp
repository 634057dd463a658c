// Decompressing gzip input read through an input descriptor.
#include "builtins/GzipInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace core {

namespace {

constexpr size_t kInputBytes = size_t{1} << 17;
// zlib's window bits for a gzip header and trailer, checked.
constexpr int kGzipWindowBits = 15 + 16;

bool startsAMember(const z_stream& stream) {
  return stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
}

}  // namespace

GzipInput::GzipInput(InputDescriptor& input)
    : input_(input), bytes_(std::make_unique_for_overwrite<unsigned char[]>(kInputBytes)) {
  stream_.next_in = bytes_.get();
  stream_.avail_in = 0;
}

GzipInput::~GzipInput() {
  if (inflateReady_) ::inflateEnd(&stream_);
}

ssize_t GzipInput::read(char* into, size_t capacity) {
  size_t produced = 0;
  while (produced < capacity && mode_ != Mode::End) {
    // A step that has too little input first hands out what it has: the
    // read of more may wait.
    const size_t needed = mode_ == Mode::Look ? 2 : 1;
    if (stream_.avail_in < needed && !inputEnded_ && mode_ != Mode::Inflate) {
      if (produced > 0) break;
      if (!readMore() && !failure_.empty()) return -1;
      continue;
    }
    switch (mode_) {
      case Mode::Look:
        lookAtNextMember();
        if (!failure_.empty()) return -1;
        break;
      case Mode::Copy: {
        if (stream_.avail_in == 0) {
          mode_ = Mode::End;
          break;
        }
        const size_t count = std::min<size_t>(stream_.avail_in, capacity - produced);
        std::memcpy(into + produced, stream_.next_in, count);
        stream_.next_in += count;
        stream_.avail_in -= static_cast<uInt>(count);
        produced += count;
        break;
      }
      case Mode::Inflate: {
        // Inflate may still have output for no further input.
        stream_.next_out = reinterpret_cast<unsigned char*>(into + produced);
        stream_.avail_out = static_cast<uInt>(capacity - produced);
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        produced = capacity - stream_.avail_out;
        if (status == Z_STREAM_END) {
          mode_ = Mode::Look;
        } else if (status == Z_DATA_ERROR) {
          return fail(stream_.msg ? stream_.msg : "compressed data error");
        } else if (status == Z_MEM_ERROR) {
          return fail("out of memory");
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
          return fail("internal error: inflate stream corrupt");
        } else if (stream_.avail_in == 0 && stream_.avail_out > 0) {
          if (produced > 0) return static_cast<ssize_t>(produced);
          if (!readMore()) return fail(failure_.empty() ? "unexpected end of file" : failure_);
        }
        break;
      }
      case Mode::End:
        break;
    }
  }
  return static_cast<ssize_t>(produced);
}

bool GzipInput::readMore() {
  if (inputEnded_) return false;
  unsigned char* const start = bytes_.get();
  if (stream_.avail_in > 0 && stream_.next_in != start)
    std::memmove(start, stream_.next_in, stream_.avail_in);
  stream_.next_in = start;
  const ssize_t count =
      input_.read(reinterpret_cast<char*>(start) + stream_.avail_in, kInputBytes - stream_.avail_in);
  if (count > 0) {
    stream_.avail_in += static_cast<uInt>(count);
    return true;
  }
  inputEnded_ = true;
  if (count < 0) failure_ = std::strerror(errno);
  return false;
}

// With two bytes to look at, or all that the input has: another member, the
// bytes after the last one, or input that is not gzip data at all.
void GzipInput::lookAtNextMember() {
  if (!startsAMember(stream_)) {
    mode_ = memberSeen_ || stream_.avail_in == 0 ? Mode::End : Mode::Copy;
    return;
  }
  const int status =
      inflateReady_ ? ::inflateReset(&stream_) : ::inflateInit2(&stream_, kGzipWindowBits);
  if (status != Z_OK) {
    fail(status == Z_MEM_ERROR ? "out of memory" : "internal error: inflate stream corrupt");
    return;
  }
  inflateReady_ = true;
  memberSeen_ = true;
  mode_ = Mode::Inflate;
}

ssize_t GzipInput::fail(std::string reason) {
  failure_ = std::move(reason);
  mode_ = Mode::End;
  return -1;
}

}  // namespace core
