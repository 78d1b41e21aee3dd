#pragma once
// The settings lock of a settings file: an OFD write lock (fcntl) on the
// first byte of a lock file beside it, ".NAME.lock". A write lock needs a
// descriptor open for writing, and only those who may write the settings
// may open the lock file so: a user who may only read them holds no one up.
// The lock file is made once, through the folder's descriptor, with the
// folder's owner and group and the settings file's write bits, and is left
// in place. The lock goes when the process that holds it ends, however it
// ends, and is not passed on to a program started in its place (KM).
// kmconfig's mark is a write lock on the second byte, taken in the same call
// as the first, which nothing else takes.

#include <memory>
#include <string>

#include "system/descriptor.h"
#include "system/open_folders.h"
#include "system/settings_lock.h"

namespace km {

class FolderLock final : public SettingsLock {
 public:
  // With folders of its own.
  FolderLock();
  // With the folders it shares with the file system, so that the lock is
  // taken in the folder every read and write of the settings works in.
  explicit FolderLock(std::shared_ptr<OpenFolders> folders);

  using SettingsLock::Take;
  // The lock file is beside the file `path` names, or beside its target when
  // it is a symbolic link that reads and writes follow, so that two names of
  // one file lock alike.
  Result Take(const std::string& path, Waits waits, LockFailure* failure) override;
  Result TakeForEditing(const std::string& path, int wait_milliseconds,
                        LockFailure* failure) override;
  // Also done on destruction.
  void Release() override;

  bool Held() const { return fd_.Valid(); }

  // Looks at the lock file's bytes without locking them: kFailed when the
  // lock file is there but cannot be opened for writing; no lock file is no
  // one holding it, and none is made.
  Result Probe(const std::string& path, Waits waits, LockFailure* failure) override;

 private:
  Result TakeRange(const std::string& path, Waits waits, bool editing, LockFailure* failure);

  std::shared_ptr<OpenFolders> folders_;
  Descriptor fd_;  // the lock file, open while the lock is held
};

}  // namespace km
