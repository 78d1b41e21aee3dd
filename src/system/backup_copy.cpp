#include "system/backup_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/descriptor.h"
#include "system/new_file.h"
#include "system/write_all.h"

namespace km {

namespace {

bool Fail(FileError* error, FileError what) {
  if (error != nullptr) *error = what;
  return false;
}

// Copies what `from` holds, from where it stands to its end, into `to`; 0 or
// the errno of the call that failed.
int CopyBytes(int from, int to) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (const int failure = WriteAll(to, chunk, static_cast<size_t>(got)); failure != 0) {
      return failure;
    }
  }
}

// Gives the file `from` in `folder` the name `to`, unless something bears
// that name already (EEXIST).
bool NameFreshly(int folder, const char* from, const char* to) {
  if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system that cannot rename so: a second link, then the first one
  // taken away.
  if (linkat(folder, from, folder, to, 0) != 0) return false;
  unlinkat(folder, from, 0);
  return true;
}

}  // namespace

std::string BackupName(const std::string& name, pid_t pid, const DateTime& when) {
  char stamp[64];
  (void)std::snprintf(stamp, sizeof stamp, ".%ld.%04d-%02d-%02d@%02d:%02d:%02d~",
                      static_cast<long>(pid), when.year, when.month, when.day, when.hour,
                      when.minute, when.second);
  return name + stamp;
}

bool CopyBeside(int folder, const std::string& name, const std::string& temporary_prefix,
                const std::string& copy_name, FileError* error) {
  // The name as found, never a link put there since, nor a FIFO to wait on.
  const Descriptor old(
      openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!old.Valid()) return Fail(error, FileError::System(errno));
  struct stat info {};
  if (fstat(old.Get(), &info) != 0) return Fail(error, FileError::System(errno));
  if (!S_ISREG(info.st_mode)) {
    return Fail(error, FileError::NotAFile(S_ISDIR(info.st_mode) ? FileKind::kDirectory
                                                                 : FileKind::kOther));
  }

  std::string temporary;
  Descriptor copy(CreateUniqueFile(folder, temporary_prefix, &temporary));
  if (!copy.Valid()) return Fail(error, FileError::System(errno));
  const auto fail = [&](FileError what) {
    copy.Reset();
    unlinkat(folder, temporary.c_str(), 0);
    return Fail(error, what);
  };
  if (const int failure = CopyBytes(old.Get(), copy.Get()); failure != 0) {
    return fail(FileError::System(failure));
  }
  // The owner before the mode: a change of owner may clear set-ID bits.
  const Ownership wanted{info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777), true};
  bool kept = true;
  if (!GiveOwnership(copy.Get(), wanted, &kept)) {
    return fail(kept ? FileError::System(errno)
                     : FileError::Refused(FileRefusal::kOwnerNotKept, EPERM));
  }
  if (fchmod(copy.Get(), wanted.mode) != 0 || fsync(copy.Get()) != 0) {
    return fail(FileError::System(errno));
  }
  if (close(copy.Release()) != 0) return fail(FileError::System(errno));
  // The folder is put on disk with the new file's rename that follows.
  if (!NameFreshly(folder, temporary.c_str(), copy_name.c_str())) {
    return fail(FileError::System(errno));
  }
  return true;
}

}  // namespace km
