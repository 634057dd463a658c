#include "instance/ModelInstance.h"

#include <cstdio>

#include "frontend/Stmt.h"
#include "instance/Verbosity.h"

namespace core {

ModelInstance::ModelInstance(std::string name)
    : model_(std::move(name)), parser_(this, &model_) {}

ModelInstance::~ModelInstance() = default;

bool ModelInstance::shouldReport(int32_t number) {
  if (number < 0 || number >= kWarningNumbers) return verbosityLevel() > 2;
  int32_t& count = messageCounts_[static_cast<size_t>(number)];
  ++count;
  return verbosityLevel() > 0 && (count == 1 || verbosityLevel() > 2);
}

void ModelInstance::resetMessageCounts() { messageCounts_.fill(0); }

void ModelInstance::reportSuppressed() const {
  const int32_t level = verbosityLevel();
  if (level != 1 && level != 2) return;
  for (int32_t number = 0; number < kWarningNumbers; ++number) {
    int32_t count = messageCounts_[static_cast<size_t>(number)];
    if (count >= 2)
      std::fprintf(stderr, "Warning:  %3d suppressed %d further message(s)\n", number, count - 1);
  }
}

int32_t ModelInstance::messageCount(int32_t number) const {
  if (number < 0 || number >= kWarningNumbers) return 0;
  return messageCounts_[static_cast<size_t>(number)];
}

}  // namespace core
