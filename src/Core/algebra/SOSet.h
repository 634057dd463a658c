// core::SOSet: the record of a special ordered set: type and weighted members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"
#include "algebra/NewestFirst.h"

namespace core {

struct SosMember {
  VarPtr var;
  double weight = 0;
};

class SOSet;
using SOSetPtr = std::shared_ptr<SOSet>;

class SOSet {
 public:
  SOSet(std::string name, int32_t type) : name_(std::move(name)), type_(type) {}
  SOSet(const SOSet&) = delete;
  SOSet& operator=(const SOSet&) = delete;

  const std::string& name() const { return name_; }
  int32_t type() const { return type_; }
  // Branching priority, kept as an integer.
  int32_t priority() const { return priority_; }
  // Last added first.
  const NewestFirst<SosMember>& members() const { return members_; }
  // Puts the member in front (the store marks the variable used).
  void add(const VarPtr& var, double weight);

 private:
  friend class FlatModel;

  std::string name_;
  int32_t type_;
  int32_t priority_ = 0;
  uint64_t serial_ = 0;  // the store's count of SOS sets made, with this one
  NewestFirst<SosMember> members_;
};

}  // namespace core
