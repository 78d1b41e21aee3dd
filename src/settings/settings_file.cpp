#include "settings/settings_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error_text.h"
#include "platform/signal_guard.h"
#include "platform/write_all.h"
#include "settings/file_routines.h"
#include "settings/settings_text.h"

namespace km {

namespace {

// A save writes here first and renames over "KM.CNF" only once all is on disk.
constexpr std::string_view kTemporaryPrefix = ".KM.CNF.save-";

const char* SettingsPath() { return kSettingsFileName.data(); }

// What the operator is told of the errors a save or a load meets; the rest
// in the system's words.
constexpr ErrorWording kReasons[] = {
    {ENOSPC, "DISK FULL"},
    {EDQUOT, "DISK FULL"},
    {EACCES, "PERMISSION DENIED"},
    {EPERM, "PERMISSION DENIED"},
    {EROFS, "READ-ONLY FILE SYSTEM"},
    {EIO, "DISK ERROR"},
    {EISDIR, "KM.CNF IS A DIRECTORY"},
    {ENOENT, "FOLDER NOT FOUND"},
    {ENOTDIR, "FOLDER NOT FOUND"},
    {EFBIG, "FILE TOO LARGE"},
    {EMFILE, "TOO MANY OPEN FILES"},
    {ENFILE, "TOO MANY OPEN FILES"},
    {ELOOP, "TOO MANY LINKS"},
    {EBUSY, "FILE IN USE"},
};

// A short upper-case reason for an errno value, as the screens show it.
std::string ReasonFor(int error) { return ErrorText(error, kReasons); }

// The reason a file that is present cannot serve as the settings file.
std::string NotRegularReason(mode_t mode) {
  // Short enough that "SETTINGS NOT SAVED - " and the reason fit the notice.
  return S_ISDIR(mode) ? "KM.CNF IS A DIRECTORY" : "KM.CNF IS NOT A FILE";
}

// The file a save replaces: the target of a symbolic link "KM.CNF", so that
// the link survives, else "KM.CNF" itself.
std::string SaveTarget() {
  struct stat info {};
  if (lstat(SettingsPath(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = realpath(SettingsPath(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return std::string(kSettingsFileName);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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

// Writes `bytes` as the settings file so that a crash at any moment leaves
// either the old file or the new one whole.
bool ReplaceSettingsFile(const std::string& bytes, std::string& reason) {
  // A stop or termination in the middle would leave a temporary file behind;
  // held off, it arrives once the file is complete.
  const SignalGuard guard;
  const std::string target = SaveTarget();
  const std::string folder = FolderOf(target);

  mode_t mode = NewFileMode();
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      reason = NotRegularReason(info.st_mode);
      return false;
    }
    mode = info.st_mode & 07777;
  }

  std::string temporary = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    reason = ReasonFor(errno);
    return false;
  }
  const auto fail = [&](int error) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    reason = ReasonFor(error);
    return false;
  };
  if (const int write_error = WriteAll(fd, bytes.data(), bytes.size()); write_error != 0) {
    return fail(write_error);
  }
  if (fchmod(fd, mode) != 0) return fail(errno);
  if (fsync(fd) != 0) return fail(errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The new file is in place, but the rename is on disk only once the folder
  // is: until then a power cut can bring the old file back. A save is
  // reported done only when that succeeded too, so that the operator keeps
  // the settings in memory and can try again.
  if (!SyncFolder(folder)) {
    reason = ReasonFor(errno);
    return false;
  }
  return true;
}

// Reads "KM.CNF" as far as its sixtieth line end; whatever follows is never
// used.
bool ReadSettingsBytes(std::string& bytes, std::string& reason) {
  const int fd = open(SettingsPath(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = ReasonFor(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = NotRegularReason(info.st_mode);
    close(fd);
    return false;
  }
  char chunk[4096];
  long line_ends = 0;
  while (line_ends < kSettingsLineCount) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = ReasonFor(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
    line_ends += std::count(chunk, chunk + got, '\n');
  }
  close(fd);
  return true;
}

// Removes from `path` the temporary files of a save that was killed
// half-way; the settings file itself was never touched by it.
void RemoveLeftoverSavesIn(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    const std::string file = path + "/" + entry->d_name;
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(file.c_str());
  }
  closedir(folder);
}

// A save writes its temporary file beside the file it replaces: here, or
// beside the target of a symbolic link "KM.CNF".
void RemoveLeftoverSaves() {
  RemoveLeftoverSavesIn(".");
  const std::string target_folder = FolderOf(SaveTarget());
  if (target_folder != ".") RemoveLeftoverSavesIn(target_folder);
}

// Puts the factory defaults into the table and writes them as a new file.
void CreateWithDefaults(SettingsTable& table, LoadReport& report) {
  ApplyFactoryDefaults(table);
  std::string reason;
  if (ReplaceSettingsFile(FormatSettings(table), reason)) {
    report.created = true;
  } else {
    report.error = "CANNOT CREATE KM.CNF - " + reason;
  }
}

}  // namespace

void LoadOrCreateSettings(SettingsTable& table, LoadReport& report) {
  report = LoadReport{};
  RemoveLeftoverSaves();

  std::int16_t exists = 0;
  FileExists(kSettingsFileName, exists);
  if (exists == 0) {
    struct stat info {};
    const bool present = stat(SettingsPath(), &info) == 0;
    if (!present && errno == ENOENT) {
      CreateWithDefaults(table, report);
      return;
    }
    // Something else bears the name; it is left alone and the run goes on
    // with the defaults in memory.
    if (present && !S_ISREG(info.st_mode)) {
      ApplyFactoryDefaults(table);
      report.error = NotRegularReason(info.st_mode) + " - CANNOT BE USED";
      return;
    }
    // A regular file that would not open: the read below names the reason.
  }

  std::string bytes;
  std::string reason;
  if (!ReadSettingsBytes(bytes, reason)) {
    ApplyFactoryDefaults(table);
    report.error = "CANNOT READ KM.CNF - " + reason;
    return;
  }
  // A file of another version or product, or an empty one, is replaced by
  // the factory defaults without a word to the operator. The replacement is
  // one atomic rename, so a failed write leaves the old file as it was.
  if (!ParseSettings(bytes, table, report.missing_values)) CreateWithDefaults(table, report);
}

bool SaveSettings(const SettingsTable& table, std::string* error) {
  std::string reason;
  if (ReplaceSettingsFile(FormatSettings(table), reason)) return true;
  if (error != nullptr) *error = reason;
  return false;
}

bool DeleteSettingsFile(std::string* error) {
  // No file means nothing to reset: the next start creates the defaults anyway.
  if (unlink(SettingsPath()) == 0 || errno == ENOENT) return true;
  if (error != nullptr) *error = ReasonFor(errno);
  return false;
}

}  // namespace km
