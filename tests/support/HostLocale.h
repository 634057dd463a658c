// Switches the C locale and the C++ global locale to a named one, as a host
// program may do, for the lifetime of the object, and gives both back when it
// ends. active() is false when the system does not have the locale.
//
//   HostLocale turkish(kTurkishLocale);
//   if (!turkish.active()) GTEST_SKIP() << turkish.missing();
#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace qarn_test {

// Lower-cases 'I' to a dotless i and writes decimal numbers with a comma.
inline constexpr const char* kTurkishLocale = "tr_TR.UTF-8";

class HostLocale {
 public:
  explicit HostLocale(const char* name) : name_(name), savedC_(std::setlocale(LC_ALL, nullptr)) {
    try {
      const std::locale wanted(name);
      if (!std::setlocale(LC_ALL, name)) return;
      savedGlobal_ = std::locale::global(wanted);
      active_ = true;
    } catch (const std::runtime_error&) {
    }
  }
  ~HostLocale() {
    if (active_) std::locale::global(savedGlobal_);
    std::setlocale(LC_ALL, savedC_.c_str());
  }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;

  bool active() const { return active_; }
  std::string missing() const {
    return "skipped: the locale " + name_ + " is not installed (scripts/install-deps.sh adds it)";
  }

 private:
  std::string name_;
  std::string savedC_;
  std::locale savedGlobal_;
  bool active_ = false;
};

}  // namespace qarn_test
