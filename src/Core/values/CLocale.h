// The C locale for the C library's conversions of numbers, whatever locale a
// host program set: numbers are read and written with a point.
//
//   double x = strtod_l(text, &end, cLocale());
//   const CLocaleOnThread scope;
//   std::snprintf(text, size, "%a", x);  // 0x1.8p+1, not 0x1,8p+1
#pragma once

#include <locale.h>

namespace core {

// The C locale's handle, made once; null when it cannot be made.
locale_t cLocale();

// The C locale for the calling thread's calls into the C library while the
// scope lives; the thread's own locale again when it ends.
class CLocaleOnThread {
 public:
  CLocaleOnThread();
  ~CLocaleOnThread();
  CLocaleOnThread(const CLocaleOnThread&) = delete;
  CLocaleOnThread& operator=(const CLocaleOnThread&) = delete;

 private:
  locale_t saved_ = nullptr;  // null when the locale could not be switched
};

}  // namespace core
