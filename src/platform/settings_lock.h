#pragma once
// An advisory lock on the settings of a folder, so that kmconfig and kmcnf
// never change them at the same time and overwrite each other's changes.
// It is held on the folder that holds the settings file: no lock file is left
// behind, the lock goes when the process that holds it ends however it ends,
// and it is not passed on to a program started in its place (KM).
//
// kmconfig holds it for a whole run, kmcnf only for one change. kmconfig's
// hold bears a mark the others can see (a shared record lock on the same
// folder, which nothing else takes), so that a change waiting for the lock
// knows whether it waits for a person at the screens or for a change that
// takes milliseconds.

#include <string>

namespace km {

class SettingsLock {
 public:
  enum class Result {
    kHeld,     // the lock is ours
    kBusy,     // another change holds it
    kEditing,  // kmconfig holds it for its run
    kFailed,   // the folder cannot be locked; `error` says why
  };

  // How long to wait for the lock, by who holds it.
  struct Waits {
    int for_change_milliseconds = 0;
    int for_editing_milliseconds = 0;
  };

  SettingsLock() = default;
  ~SettingsLock();
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

  // Takes the lock for one change of the settings file at `path` (the folder
  // of its target when it is a symbolic link). While another process holds
  // it, waits up to `waits` for it to let go (0: not at all).
  Result Take(const std::string& path, Waits waits, std::string* error);
  // The same with one wait, whoever holds it.
  Result Take(const std::string& path, int wait_milliseconds, std::string* error);

  // Takes the lock for kmconfig's whole run, with the mark that says so.
  Result TakeForEditing(const std::string& path, int wait_milliseconds, std::string* error);

  // Lets go (also done on destruction).
  void Release();

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace km
