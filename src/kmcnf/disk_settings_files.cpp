#include "kmcnf/disk_settings_files.h"

#include <cerrno>
#include <climits>

#include "settings/settings_file.h"

namespace km {

SettingsFiles::Reading DiskSettingsFiles::Read(const std::string& path, std::string& bytes,
                                               std::string& reason) {
  // Every line: check reports what lies beyond the sixtieth too. The read
  // itself refuses a folder, a FIFO or a device in the file's place.
  FileError error;
  if (files_.ReadHead(path, INT_MAX, kNoByteLimit, &bytes, &error)) return Reading::kRead;
  if (error.number == ENOENT) return Reading::kMissing;
  reason = ReasonFor(error, path);
  return Reading::kFailed;
}

bool DiskSettingsFiles::Exists(const std::string& path) {
  FileInfo info;
  FileError error;
  return files_.Lookup(path, /*follow_links=*/false, &info, &error) || error.number != ENOENT;
}

bool DiskSettingsFiles::Replace(const std::string& path, const std::string& bytes,
                                std::string& reason) {
  FileError error;
  if (files_.Replace(path, bytes, &error)) return true;
  reason = ReasonFor(error, path);
  return false;
}

SettingsLock::Result DiskSettingsFiles::Lock(const std::string& path, int wait_milliseconds,
                                             std::string& reason) {
  return lock_.Take(path, wait_milliseconds, &reason);
}

}  // namespace km
