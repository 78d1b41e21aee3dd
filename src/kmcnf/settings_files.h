#pragma once
// The files kmcnf works on: read as far as a settings file goes, replaced
// crash-safely, and locked against kmconfig and other changes, through a
// file system and a settings lock (the disk's and the folder's, or a test's).
// Reasons come in kmcnf's words.

#include <cstddef>
#include <string>

#include "settings/settings_file.h"
#include "system/file_system.h"
#include "system/settings_lock.h"

namespace km {

// No import document is larger: one that is (2 GB of zeros, say) is refused
// without being read whole. A settings file has its own limit,
// kLargestSettingsFile, which kmconfig shares.
inline constexpr std::size_t kLargestDocument = 1 << 20;  // 1 MiB

// strerror's text as part of a sentence in lower case ("no such file or
// directory"), as kmcnf's messages give the system's reason.
std::string KmcnfErrorText(int error_number);

// Why a call on a file failed, and why the settings lock could not be
// taken, as kmcnf words them in its messages.
std::string KmcnfReason(const FileError& error);
std::string KmcnfReason(const LockFailure& failure);

class SettingsFiles {
 public:
  SettingsFiles(FileSystem& files, SettingsLock& lock) : files_(files), lock_(lock) {}

  // The settings file as far as a settings file goes: its first
  // kSettingsLineCount lines and the start of the next, if any. kMissing when
  // there is none; kTooLarge when those lines do not end within
  // kLargestSettingsFile; kFailed (with `reason`) when it cannot be read or is
  // no regular file.
  ReadOutcome Read(const std::string& path, std::string& bytes, std::string& reason);

  // A document to import, whole: a regular file, a pipe or a device.
  // kTooLarge when it goes on past kLargestDocument, which is not read.
  ReadOutcome ReadDocument(const std::string& path, std::string& bytes, std::string& reason);

  enum class Writing {
    kWritten,
    kNotWritten,    // the old file is untouched
    kNotConfirmed,  // the new file is in place, but not yet safe from a power cut
  };
  // Replaces the file (or creates it) so that a crash leaves the old file or
  // the new one whole, keeping the old file's owner, group and permissions.
  Writing Replace(const std::string& path, const std::string& bytes, std::string& reason);

  // Keeps the file as it is now beside it (FileSystem::Backup) and puts the
  // copy's path into `copy`; false, with `reason`, when it cannot.
  bool Backup(const std::string& path, std::string& copy, std::string& reason);

  // Removes what a change of the file cut short left behind. Only while the
  // lock is held, so that no change under way loses its temporary file.
  void RemoveLeftovers(const std::string& path);

  // What the name of a settings file stands for before it is read.
  enum class Place {
    kFileOrNothing,  // a file, or nothing yet, in a folder that is there (or that cannot be told)
    kFolder,         // a folder bears the name itself
    kNoFolder,       // the folder it names is not there, or is no folder
  };
  Place PlaceOf(const std::string& path);

  // Takes the settings lock for the file, waiting up to `waits`; it is held
  // until the lock is let go, at the latest when the process ends.
  SettingsLock::Result Lock(const std::string& path, SettingsLock::Waits waits,
                            std::string& reason);

  // Who holds the settings lock of the file, as Lock would find it, waiting
  // up to `waits` for them to let go, without taking it.
  SettingsLock::Result Probe(const std::string& path, SettingsLock::Waits waits,
                             std::string& reason);

 private:
  FileSystem& files_;
  SettingsLock& lock_;
};

}  // namespace km
