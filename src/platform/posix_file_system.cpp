#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/signal_guard.h"
#include "platform/write_all.h"

namespace km {

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
  return FileKind::kOther;
}

void Fail(FileError* error, FileError what) {
  if (error != nullptr) *error = what;
}

bool FailWithErrno(FileError* error) {
  Fail(error, FileError::System(errno));
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A save's temporary files are named after the file it replaces, so that
// they are found again and never taken for anything else.
std::string TemporaryPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".save-";
}

// Whether every symbolic link from `path` on to the file it leads to belongs
// to this process's user or to `target_owner`: the rule of the kernel's
// protected symbolic links, for every folder. A link someone else made
// could point a writer's bytes at a file of the writer's that its maker
// cannot touch, such as root's /etc/passwd.
bool LinksTrusted(const std::string& path, uid_t target_owner) {
  constexpr int kMostLinks = 40;  // as the kernel follows
  const uid_t writer = geteuid();
  std::string name = path;
  for (int link = 0; link < kMostLinks; ++link) {
    struct stat info {};
    if (lstat(name.c_str(), &info) != 0) return false;
    if (!S_ISLNK(info.st_mode)) return true;
    if (info.st_uid != writer && info.st_uid != target_owner) return false;
    std::string next(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = readlink(name.c_str(), next.data(), next.size());
    if (length < 0 || static_cast<size_t>(length) >= next.size()) return false;
    next.resize(static_cast<size_t>(length));
    if (!next.starts_with('/')) next.insert(0, FolderOf(name) + "/");
    name = std::move(next);
  }
  return false;
}

// The file a save replaces: the target of a symbolic link, so that the link
// survives, else `path` itself (a link to nothing is replaced by the file).
// False, with the refusal told, for a link that is not to be followed.
bool SaveTarget(const std::string& path, std::string* target, FileError* error) {
  *target = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return true;
  *target = real;
  std::free(real);
  struct stat target_info {};
  if (stat(target->c_str(), &target_info) != 0 || !LinksTrusted(path, target_info.st_uid)) {
    Fail(error, FileError::Refused(FileRefusal::kLinkNotTrusted, EACCES));
    return false;
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

// The mode `old` with the owner's read and write added when the owner could
// not read the file: written anew, it is to be read, by KM too.
mode_t OwnerReadable(mode_t old) { return (old & S_IRUSR) != 0 ? old : old | S_IRUSR | S_IWUSR; }

// Puts the renames done in `folder` on disk; false, with errno set, when
// the folder could not be opened, synced or closed.
bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // EINVAL: a file system that cannot sync a folder at all, where the rename
  // is as safe as it can be made.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int sync_error = errno;
  const bool closed = close(fd) == 0;
  if (!synced) errno = sync_error;
  return synced && closed;
}

// Who a new file is to belong to and its permission bits: the old file's,
// or for a file that is new, the folder's owner and group.
struct Ownership {
  uid_t owner = static_cast<uid_t>(-1);
  gid_t group = static_cast<gid_t>(-1);
  mode_t mode = 0;
  bool replaces = false;  // an old file is there
};

// Gives the temporary file at `fd` the owner and group it is to have. Only
// root may give a file away; any user may give it a group they belong to.
// False with errno set when a call fails, or with EPERM when neither the old
// file's owner nor its group can be kept. A new file that cannot have its
// folder's keeps the writer's.
bool GiveOwnership(int fd, const Ownership& wanted, bool* kept) {
  *kept = true;
  struct stat now {};
  if (fstat(fd, &now) != 0) return false;
  if (wanted.owner == static_cast<uid_t>(-1)) return true;  // the folder was not seen
  if (now.st_uid == wanted.owner && now.st_gid == wanted.group) return true;
  if (fchown(fd, wanted.owner, wanted.group) == 0) return true;
  if (errno != EPERM) return false;
  if (now.st_gid == wanted.group || fchown(fd, static_cast<uid_t>(-1), wanted.group) == 0) {
    return true;
  }
  if (errno != EPERM) return false;
  // Neither: a new file keeps the writer's; an old one may still be ours.
  *kept = !wanted.replaces || now.st_uid == wanted.owner;
  return *kept;
}

// Reads `path` from its start into `contents` until its end, its
// `line_ends`-th LF (in blocks: a little more) or `max_bytes`. Refuses
// anything but a regular file with `regular_only`, a folder always.
bool ReadFrom(const std::string& path, int open_flags, bool regular_only, long line_ends,
              std::size_t max_bytes, std::string* contents, FileError* error) {
  contents->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | open_flags);
  if (fd < 0) return FailWithErrno(error);
  const auto fail = [&](FileError what) {
    Fail(error, what);
    close(fd);
    return false;
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(FileError::System(errno));
  if (S_ISDIR(info.st_mode) || (regular_only && !S_ISREG(info.st_mode))) {
    return fail(FileError::NotAFile(KindOf(info.st_mode)));
  }
  char chunk[4096];
  long found = 0;
  while (found < line_ends && contents->size() < max_bytes) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, max_bytes - contents->size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(FileError::System(errno));
    }
    if (got == 0) break;
    contents->append(chunk, static_cast<size_t>(got));
    found += std::count(chunk, chunk + got, '\n');
  }
  close(fd);
  return true;
}

// Removes from `folder` the regular files whose names begin with `prefix`.
void RemoveTemporariesIn(const std::string& folder, const std::string& prefix) {
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string file = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(file.c_str());
  }
  closedir(entries);
}

}  // namespace

bool PosixFileSystem::ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                               std::string* contents, FileError* error) {
  // Non-blocking, so that a FIFO of that name cannot hold the program up.
  return ReadFrom(path, O_NONBLOCK, /*regular_only=*/true, line_ends, max_bytes, contents, error);
}

bool PosixFileSystem::ReadStream(const std::string& path, std::size_t max_bytes,
                                 std::string* contents, FileError* error) {
  return ReadFrom(path, 0, /*regular_only=*/false, std::numeric_limits<long>::max(), max_bytes,
                  contents, error);
}

bool PosixFileSystem::Replace(const std::string& path, std::string_view contents,
                              FileError* error) {
  // A stop or termination in the middle would leave a temporary file behind;
  // held off, it arrives once the file is complete.
  const SignalGuard guard;
  std::string target;
  if (!SaveTarget(path, &target, error)) return false;
  const std::string folder = FolderOf(target);

  Ownership wanted;
  wanted.mode = NewFileMode();
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      Fail(error, FileError::NotAFile(KindOf(info.st_mode)));
      return false;
    }
    wanted = {info.st_uid, info.st_gid, OwnerReadable(info.st_mode & 07777), true};
  } else if (stat(folder.c_str(), &info) == 0) {
    // A shop's file that an administrator creates belongs to the shop.
    wanted.owner = info.st_uid;
    wanted.group = info.st_gid;
  }

  std::string temporary = folder + "/" + TemporaryPrefix(path) + "XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return FailWithErrno(error);
  const auto fail = [&](FileError what) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    Fail(error, what);
    return false;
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
  if (rename(temporary.c_str(), target.c_str()) != 0) return fail(FileError::System(errno));

  // The new file is in place, but the rename is on disk only once the folder
  // is: until then a power cut can bring the old file back. The call fails
  // unless that succeeded too, so that the caller can try again.
  if (!SyncFolder(folder)) {
    FileError not_synced = FileError::System(errno);
    not_synced.in_place = true;
    Fail(error, not_synced);
    return false;
  }
  return true;
}

bool PosixFileSystem::Remove(const std::string& path, FileError* error) {
  if (unlink(path.c_str()) == 0) return true;
  return FailWithErrno(error);
}

bool PosixFileSystem::Lookup(const std::string& path, bool follow_links, FileInfo* info,
                             FileError* error) {
  struct stat status {};
  const int looked = follow_links ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
  if (looked != 0) return FailWithErrno(error);
  info->kind = KindOf(status.st_mode);
  info->permissions = status.st_mode & 07777;
  return true;
}

void PosixFileSystem::RemoveLeftovers(const std::string& path) {
  const std::string prefix = TemporaryPrefix(path);
  const std::string folder = FolderOf(path);
  RemoveTemporariesIn(folder, prefix);
  // Beside a link's target only where a save would follow the link.
  std::string target;
  if (!SaveTarget(path, &target, nullptr)) return;
  const std::string target_folder = FolderOf(target);
  if (target_folder != folder) RemoveTemporariesIn(target_folder, prefix);
}

}  // namespace km
