// qarn::InterruptWatch: a host's own work around its calls into the library
// (converting its data before a call, freeing it afterwards) watched for
// Ctrl-C as the calls themselves are. While a watch is open, each SIGINT
// reaches the program's own SIGINT handler at once, as without the watch, and
// a call into the library that this thread begins after one came stops at
// its first step in InterruptedError "statement interrupted", before it
// changes the model. Calls of other threads are not stopped by the watch. A
// watch may end on any thread (moved to another, or a member of an object
// freed there); it carries only into the calls of the thread that opened it.
//
//   qarn::InterruptWatch watch;
//   qarn::DataFrame frame = convert(hostTable);  // may look at watch.interrupted()
//   model.setData(frame);                        // stops at once after a Ctrl-C above
#pragma once

#include <memory>

namespace core {
class InterruptScope;
}

namespace qarn {

class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // A SIGINT came since the watch opened.
  bool interrupted() const;

 private:
  std::unique_ptr<core::InterruptScope> scope_;
};

}  // namespace qarn
