#include "platform/settings_lock.h"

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

// How often a waiting process looks again.
constexpr auto kRetryInterval = std::chrono::milliseconds(50);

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

}  // namespace

SettingsLock::~SettingsLock() { Release(); }

SettingsLock::Result SettingsLock::Take(const std::string& path, int wait_milliseconds,
                                        std::string* error) {
  Release();
  const std::string folder = FolderOf(path);
  // Closed on exec, so the program started in this one's place holds nothing.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrorText(errno);
    return Result::kFailed;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_milliseconds);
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
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return Result::kBusy;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

void SettingsLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing lets the lock go
  fd_ = -1;
}

}  // namespace km
