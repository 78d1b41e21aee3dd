#pragma once
// The files kmcnf works on: read whole, replaced crash-safely, and locked
// against kmconfig, through the platform's file system and settings lock.

#include <string>

#include "platform/settings_lock.h"

namespace km {

class SettingsFiles {
 public:
  virtual ~SettingsFiles() = default;

  enum class Reading { kRead, kMissing, kFailed };
  // The whole file; kMissing when there is none, kFailed (with `reason`) when
  // it cannot be read or is no regular file.
  virtual Reading Read(const std::string& path, std::string& bytes, std::string& reason) = 0;

  // Whether anything at all bears the name.
  virtual bool Exists(const std::string& path) = 0;

  // Replaces the file (or creates it) so that a crash leaves the old file or
  // the new one whole, keeping the old file's permissions.
  virtual bool Replace(const std::string& path, const std::string& bytes, std::string& reason) = 0;

  // Takes the settings lock for the file, waiting up to `wait_milliseconds`;
  // it is held until the object goes.
  virtual SettingsLock::Result Lock(const std::string& path, int wait_milliseconds,
                                    std::string& reason) = 0;
};

}  // namespace km
