// core::Exception, the one error type of the core, and core::ParserException,
// which adds the statement's file, text and location to the displayed text.
// Both are the public qarn::Exception that a host program catches.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "frontend/Location.h"
#include "qarn/Exception.h"
#include "values/ErrorKind.h"

namespace core {

class Exception : public qarn::Exception {
 public:
  using qarn::Exception::Exception;
  Exception(ErrorKind kind, std::string message)
      : qarn::Exception(static_cast<int32_t>(kind), std::move(message)) {}
};

class ParserException : public Exception {
 public:
  // `firstLine` is the file line at which `source` begins, so that a location
  // counted in file lines finds its own line inside the source text.
  ParserException(int32_t kind, std::string message, std::string file, std::string source,
                  const Location& location, int32_t firstLine = 1);
  ParserException(ErrorKind kind, std::string message, std::string file, std::string source,
                  const Location& location, int32_t firstLine = 1)
      : ParserException(static_cast<int32_t>(kind), std::move(message), std::move(file),
                        std::move(source), location, firstLine) {}
  // The form without a message, used for position reports.
  ParserException(std::string file, std::string source, const Location& location,
                  int32_t firstLine = 1);

  const std::string& file() const { return file_; }
  const std::string& source() const { return source_; }
  const Location& location() const { return location_; }

 private:
  void formatMessage(int32_t firstLine);

  std::string file_;
  std::string source_;
  Location location_;
};

// The one funnel for raising core errors with a "{}" format string.
template <typename... Args>
[[noreturn]] void raise(ErrorKind kind, fmt::format_string<Args...> format, Args&&... args) {
  throw Exception(kind, fmt::format(format, std::forward<Args>(args)...));
}

[[noreturn]] inline void raise(ErrorKind kind, std::string message) {
  throw Exception(kind, std::move(message));
}

// A ParserException over the bytes [begin, end) of the first line of
// `source`, which is line `lineNumber` of `file`; raiseAtLine raises it.
ParserException errorAtLine(ErrorKind kind, std::string message, std::string file,
                            std::string source, int32_t lineNumber, size_t begin, size_t end);
[[noreturn]] void raiseAtLine(ErrorKind kind, std::string message, std::string file,
                              std::string source, int32_t lineNumber, size_t begin, size_t end);

}  // namespace core
