// Taking the qarn program's standard output into a buffer of its own.
#include "cli/ProgramOutput.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <utility>

#include "instance/StandardOutputBuffer.h"
#include "values/EndingSignals.h"
#include "values/InterruptScope.h"
#include "values/OrderedOutput.h"

namespace core {

namespace {

// How long text waits in the buffer before the statements are asked for it.
constexpr long kClockDelayNs = 500'000'000;

std::atomic<StandardOutputBuffer*> gTakenOutput{nullptr};
// The clock is used on the statements' thread only; its signal's handler
// touches nothing but the request for deferred work.
timer_t gClock{};
bool gClockSet = false;

int clockSignal() { return SIGRTMAX; }

void onClock(int) { requestDeferredWork(); }

void setClock() noexcept {
  if (gClockSet) return;
  itimerspec once{};
  once.it_value.tv_nsec = kClockDelayNs;
  gClockSet = ::timer_settime(gClock, 0, &once, nullptr) == 0;
}

// A statement may be in the middle of a line: it keeps the line until its end.
void writeOutTakenOutput() noexcept {
  gClockSet = false;
  if (StandardOutputBuffer* const buffer = gTakenOutput.load()) buffer->writeOutWholeLines();
}

void writeOutTakenOutputAtEnding() noexcept {
  if (StandardOutputBuffer* const buffer = gTakenOutput.load()) buffer->writeOutAtEnding();
}

// The C stream is unbuffered: each of its writes goes into the buffer at once.
ssize_t writeIntoBuffer(void* buffer, const char* text, size_t size) {
  const auto count = static_cast<std::streamsize>(size);
  if (static_cast<StandardOutputBuffer*>(buffer)->sputn(text, count) != count) return -1;
  return static_cast<ssize_t>(size);
}

}  // namespace

ProgramOutput::ProgramOutput() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0 || ::isatty(STDOUT_FILENO)) return;
  auto buffer = std::make_unique<StandardOutputBuffer>(STDOUT_FILENO);
  intoBuffer_ = ::fopencookie(buffer.get(), "w", {nullptr, writeIntoBuffer, nullptr, nullptr});
  if (!intoBuffer_) return;
  std::setvbuf(intoBuffer_, nullptr, _IONBF, 0);
  flushStandardOutput();
  buffer_ = std::move(buffer);
  cStdout_ = std::exchange(stdout, intoBuffer_);
  coutBuffer_ = std::cout.rdbuf(buffer_.get());
  gTakenOutput.store(buffer_.get());
  setDeferredWork(writeOutTakenOutput);
  EndingSignals::atEnding(writeOutTakenOutputAtEnding);
  startClock();
}

ProgramOutput::~ProgramOutput() {
  if (!buffer_) return;
  stopClock();
  buffer_->pubsync();
  // An ending from here on finds nothing to write.
  gTakenOutput.store(nullptr);
  setDeferredWork(nullptr);
  std::cout.rdbuf(coutBuffer_);
  stdout = cStdout_;
  std::fclose(intoBuffer_);
}

// A timer of the process, not a thread: a second thread would make every
// shared pointer's count and every allocation of the interpreter take locks.
// The signal is the program's own: an action and a blocked mask inherited
// from the parent are replaced.
void ProgramOutput::startClock() {
  struct sigaction onTimer {};
  onTimer.sa_handler = onClock;
  sigemptyset(&onTimer.sa_mask);
  onTimer.sa_flags = SA_RESTART;
  struct sigaction before {};
  if (::sigaction(clockSignal(), &onTimer, &before) != 0) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = clockSignal();
  clockMade_ = ::timer_create(CLOCK_MONOTONIC, &event, &gClock) == 0;
  if (!clockMade_) {
    ::sigaction(clockSignal(), &before, nullptr);
    return;
  }
  sigset_t clock;
  sigemptyset(&clock);
  sigaddset(&clock, clockSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &clock, nullptr);
  buffer_->whenTextWaits(setClock);
}

// The signal's handler stays: a signal of the timer may still be on its way,
// and without work to defer it does nothing.
void ProgramOutput::stopClock() {
  if (!clockMade_) return;
  buffer_->whenTextWaits(nullptr);
  ::timer_delete(gClock);
  gClockSet = false;
}

}  // namespace core
