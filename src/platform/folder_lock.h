#pragma once
// The settings lock held on the folder that holds the settings file: no lock
// file is left behind, the lock goes when the process that holds it ends
// however it ends, and it is not passed on to a program started in its place
// (KM). kmconfig's mark is a shared record lock on the same open folder,
// which nothing else takes.

#include <string>

#include "platform/settings_lock.h"

namespace km {

class FolderLock final : public SettingsLock {
 public:
  FolderLock() = default;
  ~FolderLock() override;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  using SettingsLock::Take;
  // The folder is that of the file `path` names, or of its target when it is
  // a symbolic link, so that two names of one file lock alike.
  Result Take(const std::string& path, Waits waits, std::string* error) override;
  Result TakeForEditing(const std::string& path, int wait_milliseconds,
                        std::string* error) override;
  // Also done on destruction.
  void Release() override;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace km
