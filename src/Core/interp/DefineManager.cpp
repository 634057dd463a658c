// The define store of the parse context.
#include "interp/DefineManager.h"

#include "interp/CodeNode.h"
#include "interp/Define.h"
#include "values/Tuple.h"

namespace core {

DefineManager::~DefineManager() {
  // A recursive define's body holds a leaf that holds the define; dropping the
  // bodies breaks that cycle so every define and body is freed.
  for (auto& [name, define] : defines_) {
    define->setBody(nullptr);
    define->setParams(nullptr);
  }
}

DefinePtr DefineManager::add(std::string_view name, int32_t kind) {
  auto define = std::make_shared<Define>(name, kind);
  auto it = defines_.find(name);
  if (it != defines_.end())
    it->second = define;
  else
    defines_.emplace(std::string(name), define);
  return define;
}

void DefineManager::remove(std::string_view name) {
  auto it = defines_.find(name);
  if (it != defines_.end()) defines_.erase(it);
}

DefinePtr DefineManager::find(std::string_view name) const {
  auto it = defines_.find(name);
  return it != defines_.end() ? it->second : DefinePtr{};
}

}  // namespace core
