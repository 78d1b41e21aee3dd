#pragma once
// The settings lock of a settings file, so that kmconfig and kmcnf never
// change the settings at the same time and overwrite each other's changes.
// Only writers take it. It is one of the devices: the real one is a write
// lock on a lock file beside the settings file (FolderLock), tests use one in
// memory.
//
// kmconfig holds it for a whole run, kmcnf only for one change. kmconfig's
// hold bears a mark the others can see, so that a change waiting for the
// lock knows whether it waits for a person at the screens or for a change
// that takes milliseconds.

#include <string>

namespace km {

// Why a settings lock could not be taken at all, for its callers to word.
struct LockFailure {
  enum class Kind {
    kSystem,  // a system call failed: `error_number` says why
    // The path goes from one user's folder or link into another user's
    // (only root's may lead elsewhere): not followed.
    kPathNotTrusted,
    kLockFileNotRegular,  // something other than a regular file bears the lock file's name
  };
  Kind kind = Kind::kSystem;
  int error_number = 0;  // kSystem
};

class SettingsLock {
 public:
  enum class Result {
    kHeld,     // the lock is ours
    kBusy,     // another change holds it
    kEditing,  // kmconfig holds it for its run
    kFailed,   // the folder cannot be locked; `failure` says why
  };

  // How long to wait for the lock, by who holds it.
  struct Waits {
    int for_change_milliseconds = 0;
    int for_editing_milliseconds = 0;
  };

  virtual ~SettingsLock() = default;

  // Takes the lock for one change of the settings file at `path`. While
  // another process holds it, waits up to `waits` for it to let go (0: not
  // at all).
  virtual Result Take(const std::string& path, Waits waits, LockFailure* failure) = 0;
  // The same with one wait, whoever holds it.
  Result Take(const std::string& path, int wait_milliseconds, LockFailure* failure) {
    return Take(path, Waits{wait_milliseconds, wait_milliseconds}, failure);
  }

  // Takes the lock for kmconfig's whole run, with the mark that says so.
  virtual Result TakeForEditing(const std::string& path, int wait_milliseconds,
                                LockFailure* failure) = 0;

  // Lets go, when held.
  virtual void Release() = 0;

  // Who holds the lock of the settings file at `path`, seen without taking
  // it, as a dry run sees what its change would meet: while someone holds
  // it, looks again up to `waits` (as Take would wait) for it to go. kHeld
  // when no one holds it any more (Take would get it now), kBusy or kEditing
  // when the wait for that holder ran out, kFailed when it could not be
  // taken at all (`failure` says why). Nothing is made, nothing held.
  virtual Result Probe(const std::string& path, Waits waits, LockFailure* failure) = 0;
};

}  // namespace km
