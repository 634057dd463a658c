// core::VarSet: the variables a term, constraint or objective depends on,
// compared by the identity of the record.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>

#include "Forward.h"

namespace core {

class VarSet {
 public:
  using Set = std::unordered_set<VarPtr>;  // std::hash of a shared_ptr hashes the address

  VarSet() { vars_.max_load_factor(1.0f); }

  // Inserting a variable already present changes nothing.
  bool insert(const VarPtr& var) { return vars_.insert(var).second; }
  void insertAll(const VarSet& other) { vars_.insert(other.vars_.begin(), other.vars_.end()); }
  bool erase(const VarPtr& var) { return vars_.erase(var) > 0; }
  bool contains(const VarPtr& var) const { return vars_.count(var) > 0; }
  size_t size() const { return vars_.size(); }
  bool empty() const { return vars_.empty(); }

  Set::const_iterator begin() const { return vars_.begin(); }
  Set::const_iterator end() const { return vars_.end(); }

 private:
  Set vars_;
};

using VarSetPtr = std::shared_ptr<VarSet>;

}  // namespace core
