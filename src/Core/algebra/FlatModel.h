// core::FlatModel: the scalar model store every writer reads.
#pragma once

#include <string>

namespace core {

class FlatModel {
 public:
  explicit FlatModel(std::string name) : name_(std::move(name)) {}
  FlatModel(const FlatModel&) = delete;
  FlatModel& operator=(const FlatModel&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace core
