// The C locale, made once, and switched to on one thread.
#include "values/CLocale.h"

namespace core {

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

CLocaleOnThread::CLocaleOnThread() {
  if (const locale_t c = cLocale()) saved_ = uselocale(c);
}

CLocaleOnThread::~CLocaleOnThread() {
  if (saved_) uselocale(saved_);
}

}  // namespace core
