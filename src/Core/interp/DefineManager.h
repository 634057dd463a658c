// core::DefineManager: the parse context's defines by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Forward.h"

namespace core {

class DefineManager {
 public:
  DefineManager() = default;
  DefineManager(const DefineManager&) = delete;
  DefineManager& operator=(const DefineManager&) = delete;
  ~DefineManager();

  // A new define stored under its name, replacing an earlier one.
  DefinePtr add(std::string_view name, int32_t kind);
  // The define of that name, or an empty pointer.
  DefinePtr find(std::string_view name) const;
  // Forgets the define of that name, if any.
  void remove(std::string_view name);

  size_t defineCount() const { return defines_.size(); }

 private:
  std::map<std::string, DefinePtr, std::less<>> defines_;
};

}  // namespace core
