// Pauses between polls of something another process ends (a running
// program, a lock it holds): short at first, for what ends at once, then
// long enough to cost nothing.
//
//   for (PollPause pause; !ended(); pause.sleep()) checkForInterrupt();
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace core {

class PollPause {
 public:
  void sleep() {
    std::this_thread::sleep_for(next_);
    next_ = std::min(next_ * 2, std::chrono::milliseconds(20));
  }

 private:
  std::chrono::milliseconds next_{1};
};

}  // namespace core
