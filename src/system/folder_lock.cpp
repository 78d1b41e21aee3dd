#include "system/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "system/descriptor.h"
#include "system/file_location.h"
#include "system/new_file.h"

namespace km {

namespace {

// How often a waiting process looks again: a change holds the lock for a few
// milliseconds, so twenty of them in a row pass within a second.
constexpr auto kRetryInterval = std::chrono::milliseconds(10);

// The lock's own byte, and kmconfig's mark beside it.
constexpr off_t kLockByte = 0;
constexpr off_t kMarkByte = 1;

// How often a lock taken on a file that lost its name meanwhile is taken
// again on the file that bears it now, before giving up.
constexpr int kMostRetakes = 20;

// Fills `failure`, when asked for, with why the lock was not taken.
void Fail(LockFailure* failure, LockFailure::Kind kind, int error_number = 0) {
  if (failure) *failure = {kind, error_number};
}

// Why a folder, or a name in it, was not taken: the system's error, but for
// a path one user led into another's files.
void FailOn(LockFailure* failure, const FileError& error) {
  if (error.refusal == FileRefusal::kPathNotTrusted) {
    Fail(failure, LockFailure::Kind::kPathNotTrusted);
  } else {
    Fail(failure, LockFailure::Kind::kSystem, error.number);
  }
}

struct flock Range(short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return range;
}

// Whether another open lock file holds the byte at `start`.
bool Locked(int fd, off_t start) {
  struct flock probe = Range(F_WRLCK, start, 1);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// While another holds the lock of the lock file open at `fd`: kEditing or
// kBusy once the wait for that holder, since `started`, has run out, else
// nothing. Who holds it is looked at each time: kmconfig may just be
// starting.
std::optional<SettingsLock::Result> WaitRanOut(int fd, SettingsLock::Waits waits,
                                               std::chrono::steady_clock::time_point started) {
  const bool kmconfig = Locked(fd, kMarkByte);
  const auto waited = std::chrono::steady_clock::now() - started;
  if (waited < std::chrono::milliseconds(kmconfig ? waits.for_editing_milliseconds
                                                  : waits.for_change_milliseconds)) {
    return std::nullopt;
  }
  return kmconfig ? SettingsLock::Result::kEditing : SettingsLock::Result::kBusy;
}

// Where the lock file is, and what it gets when it is made.
struct LockPlace {
  FileLocation settings;  // the settings file it locks (its folder and name)
  std::string name;       // the lock file's name in that folder
  mode_t mode = 0;
};

bool FindPlace(OpenFolders& folders, const std::string& path, LockPlace* place, LockFailure* why) {
  FileError failure;
  // A link that reads and writes do not follow: the lock goes beside it, and
  // the read or write that comes next says why it is refused.
  if (!LocateFile(folders, path, /*follow_links=*/true, &place->settings, &failure) &&
      (failure.refusal == FileRefusal::kNone ||
       !LocateFile(folders, path, /*follow_links=*/false, &place->settings, &failure))) {
    FailOn(why, failure);
    return false;
  }
  const struct stat& settings = place->settings.info;
  const bool found_file = place->settings.found && S_ISREG(settings.st_mode);
  // A path that names a folder ("kova/") names no file to lock. Anything
  // else that bears the name is the read's or the write's to refuse.
  if (place->settings.name == "." || place->settings.name == "..") {
    Fail(why, LockFailure::Kind::kSystem, EISDIR);
    return false;
  }
  place->name = "." + place->settings.name + ".lock";
  // Who may write the settings may lock them; the folder's owner, whose lock
  // file it is, always.
  place->mode = ((found_file ? settings.st_mode : NewFileMode()) & 0222) | S_IWUSR;
  return true;
}

// The prefix of the files a lock file is made from.
std::string MakingPrefix(const LockPlace& place) { return place.name + "-"; }

// Opens the lock file that is there for writing; ENOENT when there is none.
bool OpenExisting(const LockPlace& place, Descriptor* fd, LockFailure* failure) {
  const int folder = place.settings.folder;
  // Never a FIFO or a device put in its place: opening one might wait, or do
  // something a device does when opened.
  struct stat info {};
  if (fstatat(folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(info.st_mode)) {
    Fail(failure, LockFailure::Kind::kLockFileNotRegular);
    errno = EEXIST;
    return false;
  }
  // Closed on exec, so that the program started in this one's place holds
  // nothing.
  *fd = Descriptor(openat(folder, place.name.c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd->Valid()) {
    const int error = errno;
    Fail(failure, LockFailure::Kind::kSystem, error);
    errno = error;
    return false;
  }
  if (fstat(fd->Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Fail(failure, LockFailure::Kind::kLockFileNotRegular);
    fd->Reset();
    errno = EEXIST;
    return false;
  }
  return true;
}

// Makes the lock file, whole before anyone can open it: a file of its own
// name first, given its owner, group and mode, then linked into place. A
// file system without links gets it made in place. False with errno set;
// EEXIST when another process made it first.
bool Make(const LockPlace& place, Descriptor* fd) {
  const int folder = place.settings.folder;
  Ownership wanted;
  wanted.mode = place.mode;
  struct stat folder_info {};
  if (fstatat(folder, ".", &folder_info, 0) == 0) {
    wanted.owner = folder_info.st_uid;
    wanted.group = folder_info.st_gid;
  }
  const auto finish = [&](Descriptor made) {
    bool kept = true;
    if (!GiveOwnership(made.Get(), wanted, &kept) || fchmod(made.Get(), place.mode) != 0) {
      return false;
    }
    *fd = std::move(made);
    return true;
  };
  std::string making;
  Descriptor made(CreateUniqueFile(folder, MakingPrefix(place), &making));
  if (!made.Valid()) return false;
  if (!finish(std::move(made))) {
    unlinkat(folder, making.c_str(), 0);
    return false;
  }
  const bool linked = linkat(folder, making.c_str(), folder, place.name.c_str(), 0) == 0;
  const int link_error = errno;
  unlinkat(folder, making.c_str(), 0);
  if (linked) return true;
  fd->Reset();
  errno = link_error;
  if (link_error == EEXIST || link_error == ENOENT) return false;
  // No hard links here (a FAT disk): made in place, with the mode it is to
  // have from the start.
  Descriptor in_place(openat(folder, place.name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                             place.mode));
  return in_place.Valid() && finish(std::move(in_place));
}

// Opens the lock file for writing, making it when it is not there yet.
bool OpenLockFile(const LockPlace& place, Descriptor* fd, LockFailure* failure) {
  constexpr int kAttempts = 10;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (OpenExisting(place, fd, failure)) return true;
    if (errno != ENOENT) return false;
    // EEXIST: another made it first; ENOENT: its making was cleaned away.
    if (Make(place, fd)) return true;
    if (errno != EEXIST && errno != ENOENT) {
      Fail(failure, LockFailure::Kind::kSystem, errno);
      return false;
    }
  }
  Fail(failure, LockFailure::Kind::kSystem, EAGAIN);
  return false;
}

// Whether the lock file's name still names the file open at `fd`: a lock on
// a file whose name went to another locks no one out.
bool StillNamed(const LockPlace& place, int fd) {
  struct stat named {};
  struct stat open {};
  return fstatat(place.settings.folder, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

FolderLock::FolderLock() : folders_(std::make_shared<OpenFolders>()) {}

FolderLock::FolderLock(std::shared_ptr<OpenFolders> folders) : folders_(std::move(folders)) {}

SettingsLock::Result FolderLock::Take(const std::string& path, Waits waits, LockFailure* failure) {
  return TakeRange(path, waits, /*editing=*/false, failure);
}

SettingsLock::Result FolderLock::TakeForEditing(const std::string& path, int wait_milliseconds,
                                                LockFailure* failure) {
  return TakeRange(path, {wait_milliseconds, wait_milliseconds}, /*editing=*/true, failure);
}

SettingsLock::Result FolderLock::TakeRange(const std::string& path, Waits waits, bool editing,
                                           LockFailure* failure) {
  Release();
  LockPlace place;
  if (!FindPlace(*folders_, path, &place, failure)) return Result::kFailed;
  const auto started = std::chrono::steady_clock::now();
  for (int retake = 0; retake < kMostRetakes; ++retake) {
    Descriptor fd;
    if (!OpenLockFile(place, &fd, failure)) return Result::kFailed;
    // kmconfig takes its mark with the lock, so that no one sees the one
    // without the other.
    struct flock range = Range(F_WRLCK, kLockByte, editing ? 2 : 1);
    while (fcntl(fd.Get(), F_OFD_SETLK, &range) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EAGAIN && error != EACCES) {
        Fail(failure, LockFailure::Kind::kSystem, error);
        return Result::kFailed;
      }
      if (const auto ran_out = WaitRanOut(fd.Get(), waits, started)) return *ran_out;
      std::this_thread::sleep_for(kRetryInterval);
    }
    if (StillNamed(place, fd.Get())) {
      fd_ = std::move(fd);
      // Lock files whose making was cut short; another's under way is made
      // again by its maker.
      RemoveFilesNamed(place.settings.folder, MakingPrefix(place));
      return Result::kHeld;
    }
  }
  Fail(failure, LockFailure::Kind::kSystem, EAGAIN);
  return Result::kFailed;
}

SettingsLock::Result FolderLock::Probe(const std::string& path, Waits waits, LockFailure* failure) {
  LockPlace place;
  if (!FindPlace(*folders_, path, &place, failure)) return Result::kFailed;
  Descriptor fd;
  if (!OpenExisting(place, &fd, failure)) {
    // No lock file: no one has ever held the lock there.
    return errno == ENOENT ? Result::kHeld : Result::kFailed;
  }
  const auto started = std::chrono::steady_clock::now();
  while (Locked(fd.Get(), kLockByte)) {
    if (const auto ran_out = WaitRanOut(fd.Get(), waits, started)) return *ran_out;
    std::this_thread::sleep_for(kRetryInterval);
  }
  return Result::kHeld;
}

// Closing lets the lock and the mark go.
void FolderLock::Release() { fd_.Reset(); }

}  // namespace km
