// The folder lock: flock on the folder itself, which stays the same file
// however a solver replaces the files in it, and leaves no file behind. The
// lock belongs to the open folder, which a process forked meanwhile shares
// through its copy of the descriptor: only an explicit unlock ends it for
// both when the run lets go.
#include "instance/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "values/InterruptScope.h"
#include "values/PollPause.h"
#include "values/StandardStreams.h"

namespace core {

FolderLock::FolderLock(const std::string& folder) : owner_(::getpid()) {
  // Close-on-exec: a solver must not keep the lock after this run lets go.
  descriptor_ = liftAboveStandardStreams(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor_ < 0) return;
  try {
    for (PollPause pause; ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0; pause.sleep()) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        ::close(descriptor_);
        descriptor_ = -1;
        return;
      }
      checkStatementInterrupt();
    }
  } catch (...) {
    ::close(descriptor_);
    throw;
  }
}

FolderLock::~FolderLock() {
  if (descriptor_ < 0) return;
  // A forked process's copy never unlocks: the lock is still its parent's.
  if (heldByThisProcess()) ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
}

bool FolderLock::heldByThisProcess() const { return owner_ == ::getpid(); }

FolderHold::FolderHold(std::unique_ptr<FolderLock>& slot, const std::string& folder) {
  if (slot && slot->heldByThisProcess()) return;
  slot = std::make_unique<FolderLock>(folder);
  taken_ = &slot;
}

FolderHold::~FolderHold() {
  if (taken_) taken_->reset();
}

}  // namespace core
