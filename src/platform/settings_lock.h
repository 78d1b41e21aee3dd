#pragma once
// An advisory lock on the settings of a folder, so that kmconfig and kmcnf
// never change them at the same time and overwrite each other's changes.
// It is held on the folder that holds the settings file: no lock file is left
// behind, the lock goes when the process that holds it ends however it ends,
// and it is not passed on to a program started in its place (KM).

#include <string>

namespace km {

class SettingsLock {
 public:
  enum class Result {
    kHeld,    // the lock is ours
    kBusy,    // another process holds it
    kFailed,  // the folder cannot be locked; `error` says why
  };

  SettingsLock() = default;
  ~SettingsLock();
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

  // Takes the lock for the settings file at `path` (the folder of its target
  // when it is a symbolic link). When another process holds it, waits up to
  // `wait_milliseconds` for it to let go (0: not at all).
  Result Take(const std::string& path, int wait_milliseconds, std::string* error);

  // Lets go (also done on destruction).
  void Release();

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace km
