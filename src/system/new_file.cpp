/*
 * Creates uniquely named files relative to an open folder descriptor, settles their owner and
 * group, and removes leftovers by name prefix. The functions share no state. The caller owns the
 * descriptor that creation returns, and ownership is changed through a descriptor, not a name.
 * Removal reports no failure.
 */
#include "system/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace km {

int CreateUniqueFile(int folder, const std::string& prefix, std::string* name) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      if (errno == EINTR) continue;
      return -1;
    }
    *name = prefix;
    // The - 1 leaves out the array's closing NUL, so 62 characters remain: byte 255 gives index 7,
    // 'H'.
    for (const unsigned char byte : random) name->push_back(kLetters[byte % (sizeof kLetters - 1)]);
    const int fd = openat(folder, name->c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    // Only a name already taken is worth another draw; O_EXCL makes that case fail with EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveFilesNamed(int folder, const std::string& prefix) {
  // The folder's own descriptor may serve only for finding names (O_PATH).
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // On success the stream owns fd, and closedir closes it.
  DIR* entries = fdopendir(fd);
  if (entries == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    struct stat info {};
    // Without AT_SYMLINK_NOFOLLOW a link to a regular file would pass as one.
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      unlinkat(folder, entry->d_name, 0);
    }
  }
  closedir(entries);
}

mode_t NewFileMode() {
  // umask can be read only by setting it, hence the second call. A mask of 027 gives 0640.
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

bool GiveOwnership(int fd, const Ownership& wanted, bool* kept) {
  *kept = true;
  struct stat now {};
  if (fstat(fd, &now) != 0) return false;
  if (wanted.owner == static_cast<uid_t>(-1)) return true;  // the folder was not seen
  if (now.st_uid == wanted.owner && now.st_gid == wanted.group) return true;
  if (fchown(fd, wanted.owner, wanted.group) == 0) return true;
  if (errno != EPERM) return false;
  // The owner -1 leaves the owner unchanged, so the group alone still counts as kept.
  if (now.st_gid == wanted.group || fchown(fd, static_cast<uid_t>(-1), wanted.group) == 0) {
    return true;
  }
  if (errno != EPERM) return false;
  // Neither: a new file keeps the user's; an old one may still be ours.
  *kept = !wanted.replaces || now.st_uid == wanted.owner;
  // On false, errno is still EPERM from the group attempt.
  return *kept;
}

}  // namespace km
