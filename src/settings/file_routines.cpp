#include "settings/file_routines.h"

#include <algorithm>
#include <string>

namespace km {

namespace {

constexpr std::int16_t kFileNotFound = 2;
constexpr std::int16_t kPathNotFound = 3;
constexpr std::int16_t kAccessDenied = 5;

// A DOS file name holds at most 79 characters.
constexpr size_t kLongestName = 79;

// `name` up to its first NUL byte or its 79th character.
std::string CopyName(std::string_view name) {
  return std::string(name.substr(0, std::min(name.find('\0'), kLongestName)));
}

// The DOS error code for a failed delete.
std::int16_t DosErrorFor(const FileError& error) {
  switch (error.kind) {
    case FileErrorKind::kMissing: return kFileNotFound;
    case FileErrorKind::kPathNotFound: return kPathNotFound;
    // No permission, a folder, a read-only file system, a busy file, ...
    default: return kAccessDenied;
  }
}

}  // namespace

void FileExists(FileSystem& files, std::string_view name, std::int16_t& result) {
  result = 0;
  if (name.empty()) return;
  std::string nothing;
  FileError error;
  // Reading no line proves just that: a regular file opens for reading.
  if (files.ReadHead(CopyName(name), 0, kNoByteLimit, &nothing, &error)) result = -1;
}

void DeleteFile(FileSystem& files, std::string_view name, std::int16_t& result) {
  if (name.empty()) {
    result = kFileNotFound;
    return;
  }
  const std::string copy = CopyName(name);
  FileInfo info;
  FileError error;
  if (!files.Lookup(copy, false, &info, &error)) {
    result = DosErrorFor(error);
    return;
  }
  // A file nobody may write is DOS's read-only file: refused even for root,
  // who could otherwise unlink it.
  if (info.kind == FileKind::kRegular && (info.permissions & 0222) == 0) {
    result = kAccessDenied;
    return;
  }
  result = files.Remove(copy, &error) ? 0 : DosErrorFor(error);
}

}  // namespace km
