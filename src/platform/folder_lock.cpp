#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/error_text.h"

namespace km {

namespace {

// How often a waiting process looks again: a change holds the lock for a few
// milliseconds, so twenty of them in a row pass within a second.
constexpr auto kRetryInterval = std::chrono::milliseconds(10);

// The folder that holds the file `path` names, following a symbolic link so
// that two names of one file lock alike.
std::string FolderOf(const std::string& path) {
  std::string file = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    file = real;
    std::free(real);
  }
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// kmconfig's mark: a shared record lock on the folder's first byte, held by
// the same open folder as the lock itself, so that both go together. A
// folder opens for reading only, which allows shared record locks alone.
struct flock EditingMark(short type) {
  struct flock mark {};
  mark.l_type = type;
  mark.l_whence = SEEK_SET;
  mark.l_start = 0;
  mark.l_len = 1;
  return mark;
}

// Whether kmconfig holds the folder open at `fd` for its run.
bool MarkedAsEditing(int fd) {
  struct flock probe = EditingMark(F_WRLCK);
  // Asks who would stand in the way of an exclusive record lock there.
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

SettingsLock::Result FolderLock::TakeForEditing(const std::string& path, int wait_milliseconds,
                                                std::string* error) {
  const Result result = Take(path, wait_milliseconds, error);
  if (result != Result::kHeld) return result;
  // Without the mark (a file system without record locks) the run is still
  // safe: a change waiting meanwhile only takes kmconfig for another change.
  struct flock mark = EditingMark(F_RDLCK);
  (void)fcntl(fd_, F_OFD_SETLK, &mark);
  return result;
}

SettingsLock::Result FolderLock::Take(const std::string& path, Waits waits, std::string* error) {
  Release();
  const std::string folder = FolderOf(path);
  // Closed on exec, so the program started in this one's place holds nothing.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrorText(errno);
    return Result::kFailed;
  }
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return Result::kHeld;
    }
    const int failure = errno;
    if (failure == EINTR) continue;
    if (failure != EWOULDBLOCK) {
      close(fd);
      if (error) *error = ErrorText(failure);
      return Result::kFailed;
    }
    // Who holds it is looked at each time: kmconfig may just be starting.
    const bool editing = MarkedAsEditing(fd);
    const auto waited = std::chrono::steady_clock::now() - started;
    if (waited >= std::chrono::milliseconds(editing ? waits.for_editing_milliseconds
                                                    : waits.for_change_milliseconds)) {
      close(fd);
      return editing ? Result::kEditing : Result::kBusy;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing lets the lock and the mark go
  fd_ = -1;
}

}  // namespace km
