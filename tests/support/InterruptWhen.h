// A signal to this process, as a user's Ctrl-C or a kill would come, sent
// from a thread of its own (any thread may take it) as soon as an event has
// happened, or once waiting for it has hung.
//
//   const qarn_test::ThreadWork work;
//   qarn_test::InterruptWhen interrupt([&work] { return work.atLeast(200ms); });
//   model.eval(longStatement);  // stopped once this thread has worked 200 ms
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "HangLimit.h"

namespace qarn_test {

class InterruptWhen {
 public:
  // `ready` is looked at every millisecond.
  explicit InterruptWhen(std::function<bool()> ready, int signal = SIGINT)
      : thread_([ready = std::move(ready), signal] {
          using namespace std::chrono_literals;
          for (const auto giveUp = std::chrono::steady_clock::now() + hangLimit(60s);
               !ready() && std::chrono::steady_clock::now() < giveUp;)
            std::this_thread::sleep_for(1ms);
          ::kill(::getpid(), signal);
        }) {}
  ~InterruptWhen() { thread_.join(); }
  InterruptWhen(const InterruptWhen&) = delete;
  InterruptWhen& operator=(const InterruptWhen&) = delete;

 private:
  std::thread thread_;
};

}  // namespace qarn_test
