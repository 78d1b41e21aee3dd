#pragma once
// The file system on the disk, through POSIX calls. Each folder a path names
// is found once, by the safe walk, and every call on a file there works from
// its descriptor (system/open_folders.h); a symbolic link at a file's name
// is followed by the rule of system/file_location.h, for reads as for
// writes.

#include <memory>

#include "system/file_system.h"
#include "system/open_folders.h"

namespace km {

class PosixFileSystem : public FileSystem {
 public:
  // With folders of its own.
  PosixFileSystem();
  // With the folders it shares with the settings lock, so that both work in
  // the same folder whatever happens to its path meanwhile.
  explicit PosixFileSystem(std::shared_ptr<OpenFolders> folders);

  bool ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                std::string* contents, FileError* error) override;
  bool ReadStream(const std::string& path, std::size_t max_bytes, std::string* contents,
                  FileError* error) override;
  // Writes a temporary file ".NAME.save-XXXXXX" beside the file it replaces
  // (NAME being the last part of `path`), gives it the old file's owner,
  // group and mode, puts it on disk, renames it over the file and syncs the
  // folder, with the signals that would end or stop the program held off
  // meanwhile. A folder that cannot be synced fails the call.
  bool Replace(const std::string& path, std::string_view contents, FileError* error) override;
  // The copy is made in the folder Replace writes in, beside the file it
  // would replace (a link's target), through the folder's descriptor; its
  // temporary file is named as a save's.
  bool Backup(const std::string& path, std::string* copy, FileError* error) override;
  bool Remove(const std::string& path, FileError* error) override;
  bool Lookup(const std::string& path, bool follow_links, FileInfo* info,
              FileError* error) override;
  // Removes the regular files ".NAME.save-*" beside `path` and beside the
  // target of a symbolic link there.
  void RemoveLeftovers(const std::string& path) override;

 private:
  std::shared_ptr<OpenFolders> folders_;
};

}  // namespace km
