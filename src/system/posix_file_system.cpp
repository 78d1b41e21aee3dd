#include "system/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "system/backup_copy.h"
#include "system/descriptor.h"
#include "system/file_location.h"
#include "system/folder_walk.h"
#include "system/local_time.h"
#include "system/new_file.h"
#include "system/signal_guard.h"
#include "system/write_all.h"

namespace km {

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
  return FileKind::kOther;
}

bool Fail(FileError* error, FileError what) {
  if (error != nullptr) *error = what;
  return false;
}

bool FailWithErrno(FileError* error) { return Fail(error, FileError::System(errno)); }

// A save's temporary files are named after the file it replaces, so that
// they are found again and never taken for anything else.
std::string TemporaryPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".save-";
}

// The path of the file `name` beside the file that `path` led to: in the
// path's own folder, or, where a symbolic link led into another folder, in
// that folder as the kernel names it (without /proc, the name alone).
std::string PathBeside(const std::string& path, const FileLocation& found,
                       const std::string& name) {
  if (found.link_folder.Valid()) {
    std::string folder;
    if (!ReadLinkAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(found.link_folder.Get()),
                    &folder)) {
      return name;
    }
    return (folder == "/" ? "" : folder) + "/" + name;
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// The mode `old` with the owner's read and write added when the owner could
// not read the file: written anew, it is to be read, by KM too.
mode_t OwnerReadable(mode_t old) { return (old & S_IRUSR) != 0 ? old : old | S_IRUSR | S_IWUSR; }

// Puts the renames done in `folder`, the last one to `renamed`, on disk;
// false, with errno set, when that could not be done.
bool SyncFolder(int folder, const std::string& renamed) {
  // The folder's own descriptor may serve only for finding names (O_PATH).
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A folder its user may write in but not read (mode 0311) cannot be
    // opened to be synced: syncing the whole file system, through the file
    // just renamed, puts the rename on disk as well.
    const int file =
        openat(folder, renamed.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    const bool synced = syncfs(file) == 0;
    const int sync_error = errno;
    close(file);
    if (!synced) errno = sync_error;
    return synced;
  }
  if (fd < 0) return false;
  // EINVAL: a file system that cannot sync a folder at all, where the rename
  // is as safe as it can be made.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int sync_error = errno;
  const bool closed = close(fd) == 0;
  if (!synced) errno = sync_error;
  return synced && closed;
}

// Reads the file at `location` from its start into `contents` until its
// end, its `line_ends`-th LF (in blocks: a little more) or `max_bytes`.
// Refuses anything but a regular file with `regular_only`, a folder always.
bool ReadFrom(const FileLocation& location, int open_flags, bool regular_only, long line_ends,
              std::size_t max_bytes, std::string* contents, FileError* error) {
  contents->clear();
  if (!location.found) return Fail(error, FileError::System(ENOENT));
  // The name found is opened, never a link put there since.
  const int follow = location.kernel_link ? 0 : O_NOFOLLOW;
  const Descriptor fd(openat(location.folder, location.name.c_str(),
                             O_RDONLY | O_NOCTTY | O_CLOEXEC | follow | open_flags));
  if (!fd.Valid()) return FailWithErrno(error);
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) return FailWithErrno(error);
  if (S_ISDIR(info.st_mode) || (regular_only && !S_ISREG(info.st_mode))) {
    return Fail(error, FileError::NotAFile(KindOf(info.st_mode)));
  }
  char chunk[4096];
  long found = 0;
  while (found < line_ends && contents->size() < max_bytes) {
    const ssize_t got = read(fd.Get(), chunk, std::min(sizeof chunk, max_bytes - contents->size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return FailWithErrno(error);
    }
    if (got == 0) break;
    contents->append(chunk, static_cast<size_t>(got));
    found += std::count(chunk, chunk + got, '\n');
  }
  return true;
}

}  // namespace

PosixFileSystem::PosixFileSystem() : folders_(std::make_shared<OpenFolders>()) {}

PosixFileSystem::PosixFileSystem(std::shared_ptr<OpenFolders> folders)
    : folders_(std::move(folders)) {}

bool PosixFileSystem::ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                               std::string* contents, FileError* error) {
  contents->clear();
  FileLocation location;
  if (!LocateFile(*folders_, path, /*follow_links=*/true, &location, error)) return false;
  // Non-blocking, so that a FIFO of that name cannot hold the program up.
  return ReadFrom(location, O_NONBLOCK, /*regular_only=*/true, line_ends, max_bytes, contents,
                  error);
}

bool PosixFileSystem::ReadStream(const std::string& path, std::size_t max_bytes,
                                 std::string* contents, FileError* error) {
  contents->clear();
  FileLocation location;
  if (!LocateFile(*folders_, path, /*follow_links=*/true, &location, error)) return false;
  return ReadFrom(location, 0, /*regular_only=*/false, std::numeric_limits<long>::max(), max_bytes,
                  contents, error);
}

bool PosixFileSystem::Replace(const std::string& path, std::string_view contents,
                              FileError* error) {
  // A stop or termination in the middle would leave a temporary file behind;
  // held off, it arrives once the file is complete.
  const SignalGuard guard;
  // The file a save replaces: the target of a symbolic link, so that the
  // link survives, else the name itself (a link to nothing is replaced by
  // the file).
  FileLocation target;
  if (!LocateFile(*folders_, path, /*follow_links=*/true, &target, error)) return false;
  const int folder = target.folder;

  Ownership wanted;
  wanted.mode = NewFileMode();
  struct stat info {};
  if (target.found) {
    if (!S_ISREG(target.info.st_mode) || target.kernel_link) {
      return Fail(error, FileError::NotAFile(target.kernel_link ? FileKind::kOther
                                                                : KindOf(target.info.st_mode)));
    }
    wanted = {target.info.st_uid, target.info.st_gid, OwnerReadable(target.info.st_mode & 07777),
              true};
  } else if (fstatat(folder, ".", &info, 0) == 0) {
    // A shop's file that an administrator creates belongs to the shop.
    wanted.owner = info.st_uid;
    wanted.group = info.st_gid;
  }

  std::string temporary;
  int fd = CreateUniqueFile(folder, TemporaryPrefix(path), &temporary);
  if (fd < 0) return FailWithErrno(error);
  const auto fail = [&](FileError what) {
    if (fd >= 0) close(fd);
    unlinkat(folder, temporary.c_str(), 0);
    return Fail(error, what);
  };
  if (const int write_error = WriteAll(fd, contents.data(), contents.size()); write_error != 0) {
    return fail(FileError::System(write_error));
  }
  // The owner before the mode: a change of owner may clear set-ID bits.
  bool kept = true;
  if (!GiveOwnership(fd, wanted, &kept)) {
    return fail(kept ? FileError::System(errno)
                     : FileError::Refused(FileRefusal::kOwnerNotKept, EPERM));
  }
  if (fchmod(fd, wanted.mode) != 0) return fail(FileError::System(errno));
  if (fsync(fd) != 0) return fail(FileError::System(errno));
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(FileError::System(errno));
  if (renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0) {
    return fail(FileError::System(errno));
  }

  // The new file is in place, but the rename is on disk only once the folder
  // is: until then a power cut can bring the old file back. The call fails
  // unless that succeeded too, so that the caller can try again.
  if (!SyncFolder(folder, target.name)) {
    FileError not_synced = FileError::System(errno);
    not_synced.in_place = true;
    return Fail(error, not_synced);
  }
  return true;
}

bool PosixFileSystem::Backup(const std::string& path, std::string* copy, FileError* error) {
  FileLocation target;
  if (!LocateFile(*folders_, path, /*follow_links=*/true, &target, error)) return false;
  if (!target.found) return Fail(error, FileError::System(ENOENT));
  if (target.kernel_link) return Fail(error, FileError::NotAFile(FileKind::kOther));
  const std::string name = BackupName(target.name, getpid(), LocalNow());
  if (!CopyBeside(target.folder, target.name, TemporaryPrefix(path), name, error)) return false;
  *copy = PathBeside(path, target, name);
  return true;
}

bool PosixFileSystem::Remove(const std::string& path, FileError* error) {
  FileLocation location;
  if (!LocateFile(*folders_, path, /*follow_links=*/false, &location, error)) return false;
  if (unlinkat(location.folder, location.name.c_str(), 0) == 0) return true;
  return FailWithErrno(error);
}

bool PosixFileSystem::Lookup(const std::string& path, bool follow_links, FileInfo* info,
                             FileError* error) {
  FileLocation location;
  if (!LocateFile(*folders_, path, follow_links, &location, error)) return false;
  if (!location.found) return Fail(error, FileError::System(ENOENT));
  info->kind = KindOf(location.info.st_mode);
  info->permissions = location.info.st_mode & 07777;
  return true;
}

void PosixFileSystem::RemoveLeftovers(const std::string& path) {
  const std::string prefix = TemporaryPrefix(path);
  FileLocation own;
  if (!LocateFile(*folders_, path, /*follow_links=*/false, &own, nullptr)) return;
  RemoveFilesNamed(own.folder, prefix);
  // Beside a link's target only where a save would follow the link.
  FileLocation target;
  if (LocateFile(*folders_, path, /*follow_links=*/true, &target, nullptr) && target.through_link) {
    RemoveFilesNamed(target.folder, prefix);
  }
}

}  // namespace km
