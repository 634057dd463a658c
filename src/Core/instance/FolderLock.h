// An exclusive lock, shared by every process, on the folder that holds a
// model's files. A run holds it from writing its model file to reading the
// solution back, so that no run reads a model or a solution another run
// wrote there under the same name: a second run waits for the first.
//
//   std::unique_ptr<FolderLock> held;
//   FolderHold hold(held, "out");   // waits while another run holds "out"
//   FolderHold inner(held, "out");  // takes nothing: the lock is held already
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace core {

class FolderLock {
 public:
  // Waits until no other holder has `folder` ("" is the working directory);
  // InterruptedError "statement interrupted" on a Ctrl-C meanwhile. A folder
  // that cannot be opened is not locked (writing there reports why), nor is
  // one on a file system without locks.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False in a process forked while the lock was held: its copy of the lock
  // is no lock of its own.
  bool heldByThisProcess() const;

 private:
  int descriptor_ = -1;
  pid_t owner_;
};

// Holds the lock kept in `slot` for its own lifetime: takes the lock on
// `folder` unless `slot` holds one of this process already, and lets go only
// of what it took.
class FolderHold {
 public:
  FolderHold(std::unique_ptr<FolderLock>& slot, const std::string& folder);
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
  std::unique_ptr<FolderLock>* taken_ = nullptr;
};

}  // namespace core
