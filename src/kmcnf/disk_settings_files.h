#pragma once
// kmcnf's files through the platform: a file system and a settings lock (the
// disk's and the folder's, or a test's).

#include "kmcnf/settings_files.h"
#include "platform/file_system.h"
#include "platform/settings_lock.h"

namespace km {

class DiskSettingsFiles : public SettingsFiles {
 public:
  DiskSettingsFiles(FileSystem& files, SettingsLock& lock) : files_(files), lock_(lock) {}

  Reading Read(const std::string& path, std::string& bytes, std::string& reason) override;
  Reading ReadDocument(const std::string& path, std::string& bytes, std::string& reason) override;
  Writing Replace(const std::string& path, const std::string& bytes, std::string& reason) override;
  void RemoveLeftovers(const std::string& path) override;
  SettingsLock::Result Lock(const std::string& path, SettingsLock::Waits waits,
                            std::string& reason) override;

 private:
  FileSystem& files_;
  SettingsLock& lock_;
};

}  // namespace km
