#include "settings/file_routines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace km {

namespace {

constexpr std::int16_t kFileNotFound = 2;
constexpr std::int16_t kPathNotFound = 3;
constexpr std::int16_t kAccessDenied = 5;

// A DOS file name buffer: at most 79 characters and the closing zero byte.
using NameBuffer = std::array<char, 80>;

// Copies `name` up to its first NUL byte or its 79th character.
NameBuffer CopyName(std::string_view name) {
  NameBuffer buffer{};
  size_t length = 0;
  while (length < buffer.size() - 1 && length < name.size() && name[length] != '\0') {
    buffer[length] = name[length];
    ++length;
  }
  return buffer;
}

// The DOS error code for a failed delete.
std::int16_t DosErrorFor(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    default: return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EBUSY and the rest
  }
}

}  // namespace

void FileExists(std::string_view name, std::int16_t& result) {
  result = 0;
  if (name.empty()) return;
  const NameBuffer buffer = CopyName(name);
  // Non-blocking, so that a FIFO of that name cannot hold the program up.
  const int fd = open(buffer.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) result = -1;
  close(fd);
}

void DeleteFile(std::string_view name, std::int16_t& result) {
  if (name.empty()) {
    result = kFileNotFound;
    return;
  }
  const NameBuffer buffer = CopyName(name);
  struct stat info {};
  if (lstat(buffer.data(), &info) != 0) {
    result = DosErrorFor(errno);
    return;
  }
  // A file nobody may write is DOS's read-only file: refused even for root,
  // who could otherwise unlink it.
  if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) {
    result = kAccessDenied;
    return;
  }
  result = unlink(buffer.data()) == 0 ? 0 : DosErrorFor(errno);
}

}  // namespace km
