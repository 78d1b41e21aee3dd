#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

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

// The file a save replaces: the target of a symbolic link, so that the link
// survives, else `path` itself.
std::string SaveTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return path;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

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

bool PosixFileSystem::ReadHead(const std::string& path, int line_ends, std::string* contents,
                               FileError* error) {
  contents->clear();
  // Non-blocking, so that a FIFO of that name cannot hold the program up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(error);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    Fail(error, FileError::System(errno));
    close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    Fail(error, FileError::NotAFile(KindOf(info.st_mode)));
    close(fd);
    return false;
  }
  char chunk[4096];
  long found = 0;
  while (found < line_ends) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(error, FileError::System(errno));
      close(fd);
      return false;
    }
    if (got == 0) break;
    contents->append(chunk, static_cast<size_t>(got));
    found += std::count(chunk, chunk + got, '\n');
  }
  close(fd);
  return true;
}

bool PosixFileSystem::Replace(const std::string& path, std::string_view contents,
                              FileError* error) {
  // A stop or termination in the middle would leave a temporary file behind;
  // held off, it arrives once the file is complete.
  const SignalGuard guard;
  const std::string target = SaveTarget(path);
  const std::string folder = FolderOf(target);

  mode_t mode = NewFileMode();
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      Fail(error, FileError::NotAFile(KindOf(info.st_mode)));
      return false;
    }
    mode = info.st_mode & 07777;
  }

  std::string temporary = folder + "/" + TemporaryPrefix(path) + "XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return FailWithErrno(error);
  const auto fail = [&](int number) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    Fail(error, FileError::System(number));
    return false;
  };
  if (const int write_error = WriteAll(fd, contents.data(), contents.size()); write_error != 0) {
    return fail(write_error);
  }
  if (fchmod(fd, mode) != 0) return fail(errno);
  if (fsync(fd) != 0) return fail(errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The new file is in place, but the rename is on disk only once the folder
  // is: until then a power cut can bring the old file back. The call fails
  // unless that succeeded too, so that the caller can try again.
  if (!SyncFolder(folder)) return FailWithErrno(error);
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
  const std::string target_folder = FolderOf(SaveTarget(path));
  if (target_folder != folder) RemoveTemporariesIn(target_folder, prefix);
}

}  // namespace km
