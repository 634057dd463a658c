// core::Stmt: one statement source, with the location the scanner moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"
#include "frontend/Location.h"

namespace core {

class Stmt {
 public:
  Stmt(std::string name, std::string text, int32_t firstLine = 1)
      : name_(std::move(name)), text_(std::move(text)), firstLine_(firstLine) {
    resetLocation();
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  int32_t firstLine() const { return firstLine_; }
  Location& location() { return location_; }
  const Location& location() const { return location_; }
  // Back to the first line, column 1, with end equal to begin.
  void resetLocation() {
    location_.begin = Position{&name_, firstLine_, 1};
    location_.end = location_.begin;
  }

 private:
  std::string name_;
  std::string text_;
  int32_t firstLine_;
  Location location_;
};

}  // namespace core
