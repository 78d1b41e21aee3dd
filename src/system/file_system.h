#pragma once
// The files the program reads and writes, behind one small interface: the
// real one works on the disk, tests swap in one held in memory. Paths are
// taken as given, relative to the current folder unless absolute. A symbolic
// link at a file's name is followed, for reads as for writes, only when it
// belongs to the user or to the owner of the file it leads to; the real file
// system finds the folders of a path only by the safe walk, and once
// (system/posix_file_system.h). Calls return whether they succeeded and
// fill `error` when they did not.

#include <cstddef>
#include <limits>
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

// What a call would not do although every system call it made could have
// been made: each would hand the user's rights to someone else's ends.
enum class FileRefusal {
  kNone,
  // Neither the old file's owner nor its group could be given to the new
  // one: the file would be taken away from those who read it (EPERM).
  kOwnerNotKept,
  // A symbolic link at the file's name belongs neither to the user nor to
  // the owner of the file it leads to: someone else chose where the user's
  // bytes go, or which file they read (EACCES, as the kernel's protected
  // symbolic links answer).
  kLinkNotTrusted,
  // A folder or link on the way to the file's folder belongs to another
  // owner than the folder it was met in, which is not root's: one user would
  // lead another's path, or root's, into someone else's files (EACCES).
  kPathNotTrusted,
};

// What a failed call met, for its callers to decide on. The error number
// stays beside it for the texts that give the system's own reason.
enum class FileErrorKind {
  kMissing,       // nothing bears the name (ENOENT)
  kPathNotFound,  // a part of the path is not a folder (ENOTDIR)
  kNoPermission,  // the user may not (EACCES, EPERM)
  kNotAFile,      // a folder, a FIFO, a device or a socket bears the name
  kDiskFull,      // no room or no quota left (ENOSPC, EDQUOT)
  kOther,         // anything else: a read-only file system, a disk error, ...
};

// Why a call failed: its kind, and the error number of the system call that
// failed, or 0 when the path was found to name something other than a
// regular file.
struct FileError {
  FileErrorKind kind = FileErrorKind::kOther;
  int number = 0;
  FileKind found = FileKind::kRegular;  // kNotAFile: what the path names
  FileRefusal refusal = FileRefusal::kNone;
  // Replace only: the new file is in place, but putting its folder on disk
  // failed, so that a power cut could still bring the old file back.
  bool in_place = false;

  // A system call's failure with the error number `number`, of the kind
  // that number tells (EISDIR: not a file, a folder).
  static FileError System(int number);
  // Something other than a regular file where one was wanted.
  static FileError NotAFile(FileKind found) { return {FileErrorKind::kNotAFile, 0, found}; }
  static FileError Refused(FileRefusal refusal, int number) {
    FileError error = System(number);
    error.refusal = refusal;
    return error;
  }
};

// For ReadHead: as many bytes as the lines asked for hold.
inline constexpr std::size_t kNoByteLimit = std::numeric_limits<std::size_t>::max();

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Reads the regular file at `path` from its start up to its `line_ends`-th
  // LF at least (or its end), into `contents`, but never more than
  // `max_bytes`; a reader in blocks may give a little more than the lines.
  // Never waits for a writer of a FIFO. With 0 lines nothing is read: the
  // call only proves that a regular file opens for reading there.
  virtual bool ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                        std::string* contents, FileError* error) = 0;

  // Reads what `path` gives from its start, up to `max_bytes`: a regular
  // file, or a pipe or device, which may be waited for as any reader would.
  // A folder is refused.
  virtual bool ReadStream(const std::string& path, std::size_t max_bytes, std::string* contents,
                          FileError* error) = 0;

  // Makes `contents` the file at `path` (or at the target of a symbolic link
  // there, so that the link stays) so that a crash at any moment leaves the
  // old file or the new one whole. The new file keeps the old one's
  // permission bits (with the owner's read and write added to a file its
  // owner could not read), owner and group; a new file gets its folder's owner
  // and group where the writer may give them. On failure the
  // old file is untouched, or the new one is in place whole but not yet safe
  // from a power cut (`in_place`: its folder could not be synced).
  virtual bool Replace(const std::string& path, std::string_view contents, FileError* error) = 0;

  // Keeps the file that a Replace of `path` would replace, beside it, as a
  // backup: a copy with its owner, group and mode, named as Ansible names
  // backups ("KM.CNF.12345.2027-01-01@10:15:00~"), whole or not at all:
  // RemoveLeftovers takes what a copy cut short left, never a copy. Puts the
  // copy's path into `copy`.
  virtual bool Backup(const std::string& path, std::string* copy, FileError* error) = 0;

  // Removes the name `path`: a symbolic link itself, not its target.
  virtual bool Remove(const std::string& path, FileError* error) = 0;

  // What `path` names; with `follow_links`, what a symbolic link points to.
  virtual bool Lookup(const std::string& path, bool follow_links, FileInfo* info,
                      FileError* error) = 0;

  // Removes the temporary files that a Replace of `path` cut short by a kill
  // or a crash left behind; the file at `path` itself is never touched. Only
  // for a writer that holds the settings lock: another's may be in progress.
  virtual void RemoveLeftovers(const std::string& path) = 0;
};

}  // namespace km
