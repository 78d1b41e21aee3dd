#pragma once
// The files the program reads and writes, behind one small interface: the
// real one works on the disk, tests swap in one held in memory. Paths are
// taken as given, relative to the current folder unless absolute. Calls
// return whether they succeeded and fill `error` when they did not.

#include <string>
#include <string_view>

namespace km {

// What a path names.
enum class FileKind {
  kRegular,
  kDirectory,
  kSymbolicLink,  // only when links are not followed
  kOther,         // a FIFO, a device or a socket
};

struct FileInfo {
  FileKind kind = FileKind::kRegular;
  unsigned permissions = 0;  // the mode's permission bits, 07777 at most
};

// Why a call failed: the error number of the system call that failed, or,
// with number 0, that the path names something other than a regular file.
struct FileError {
  int number = 0;
  FileKind kind = FileKind::kRegular;  // what the path names when number is 0

  static FileError System(int number) { return {number, FileKind::kRegular}; }
  static FileError NotAFile(FileKind kind) { return {0, kind}; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Reads the regular file at `path` from its start up to its `line_ends`-th
  // LF at least (or its end), into `contents`; a reader in blocks may give a
  // little more. Never waits for a writer of a FIFO. With 0 nothing is read:
  // the call only proves that a regular file opens for reading there.
  virtual bool ReadHead(const std::string& path, int line_ends, std::string* contents,
                        FileError* error) = 0;

  // Makes `contents` the file at `path` (or at the target of a symbolic link
  // there, so that the link stays) so that a crash at any moment leaves the
  // old file or the new one whole; the old file's permission bits are kept.
  // On failure the old file is untouched, or the new one is in place whole
  // but not yet safe from a power cut (its folder could not be synced).
  virtual bool Replace(const std::string& path, std::string_view contents, FileError* error) = 0;

  // Removes the name `path`: a symbolic link itself, not its target.
  virtual bool Remove(const std::string& path, FileError* error) = 0;

  // What `path` names; with `follow_links`, what a symbolic link points to.
  virtual bool Lookup(const std::string& path, bool follow_links, FileInfo* info,
                      FileError* error) = 0;

  // Removes the temporary files that a Replace of `path` cut short by a kill
  // or a crash left behind; the file at `path` itself is never touched.
  virtual void RemoveLeftovers(const std::string& path) = 0;
};

}  // namespace km
