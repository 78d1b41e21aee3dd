#pragma once
// A file system held in memory, so that what the program does with its files
// can be tested apart from the disk: entries are found by the path exactly as
// given (no folders around them, no links), and every call can be made to
// fail with the error number a real file system would give.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system.h"

namespace km::testing {

class FakeFileSystem : public FileSystem {
 public:
  // What a backup's name adds to the file's, as a process 4242 would at
  // that moment.
  static constexpr const char* kBackupSuffix = ".4242.2027-01-01@10:15:00~";

  struct Entry {
    FileKind kind = FileKind::kRegular;
    std::string bytes;
    unsigned permissions = 0644;
  };

  // Puts a regular file, a folder or a FIFO at `path`, replacing any entry.
  void PutFile(const std::string& path, std::string bytes, unsigned permissions = 0644);
  void PutFolder(const std::string& path);
  void PutFifo(const std::string& path);

  // The entry at `path`, or nullptr.
  const Entry* Find(const std::string& path) const;
  // The bytes of the regular file at `path`; "" when there is none.
  std::string Bytes(const std::string& path) const;
  // The path of every entry.
  std::set<std::string> Paths() const;

  // ReadHead gives the file up to its `line_ends`-th LF exactly, never more
  // (nor more than `max_bytes`).
  bool ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                std::string* contents, FileError* error) override;
  // A FIFO gives nothing, as one whose writer closed at once.
  bool ReadStream(const std::string& path, std::size_t max_bytes, std::string* contents,
                  FileError* error) override;
  // A new file gets 0644, a replaced one keeps its permissions.
  bool Replace(const std::string& path, std::string_view contents, FileError* error) override;
  // The copy is the entry "PATH" + kBackupSuffix, with the old one's bytes
  // and permissions.
  bool Backup(const std::string& path, std::string* copy, FileError* error) override;
  bool Remove(const std::string& path, FileError* error) override;
  bool Lookup(const std::string& path, bool follow_links, FileInfo* info,
              FileError* error) override;
  void RemoveLeftovers(const std::string& path) override;

  // Error numbers that make every call of one kind fail; 0 lets it succeed.
  int fail_reads_with = 0;
  int fail_replaces_with = 0;
  int fail_backups_with = 0;
  int fail_removes_with = 0;
  int fail_lookups_with = 0;
  // With fail_replaces_with: the new file is in place before the call fails,
  // as when only syncing its folder failed.
  bool replace_before_failing = false;
  // Makes every Replace refuse, as the disk's refuses to give a file away.
  FileRefusal refuse_replaces = FileRefusal::kNone;

  // Every call in order, as "Replace KM.CNF", "Backup KM.CNF", "ReadHead
  // CUSTOMER.DTA 0", ...
  std::vector<std::string> calls;
  // How many Replace, Backup and Remove calls were made, failed ones
  // included.
  int ChangeAttempts() const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace km::testing
