#include "settings/settings_file.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "settings/screen_error_text.h"

namespace km {

namespace {

// The operator's words for the errors of a load or a save that have no kind
// of their own (ScreenReason words the kinds); the rest in the system's words.
// clang-format off
constexpr ErrorWording kReasons[] = {
    {EROFS,  "READ-ONLY FILE SYSTEM"},
    {EIO,    "DISK ERROR"},
    {EFBIG,  "FILE TOO LARGE"},
    {EMFILE, "TOO MANY OPEN FILES"},
    {ENFILE, "TOO MANY OPEN FILES"},
    {ELOOP,  "TOO MANY LINKS"},
    {EBUSY,  "FILE IN USE"},
};
// clang-format on

// The reason something other than a regular file that bears the name cannot
// serve as the settings file.
std::string NotAFileReason(FileKind kind, const std::string& path) {
  // Short enough that "SETTINGS NOT SAVED - " and the reason fit the notice.
  return path + (kind == FileKind::kDirectory ? " IS A DIRECTORY" : " IS NOT A FILE");
}

SettingsRead Unusable(std::string error, ReadOutcome outcome = ReadOutcome::kFailed) {
  return {outcome, 0, std::move(error), false, {}};
}

// The bytes of the file's lines up to the last slot's, with their ends:
// what follows is never used, so a change there is no change.
std::string LinesThatCount(const std::string& bytes) {
  const std::vector<SettingsLine> lines = SplitSettingsLines(bytes);
  if (static_cast<int>(lines.size()) <= kSettingsLineCount) return bytes;
  const SettingsLine& last = lines[kSettingsLineCount - 1];
  return bytes.substr(0, static_cast<size_t>(last.end.data() + last.end.size() - bytes.data()));
}

// Drops what a head cut at kLargestSettingsFile holds of a line that goes
// on past it; false when not even one line ends within it.
bool KeepWholeLines(SettingsHead& head) {
  if (!head.cut) return true;
  const size_t last_end = head.bytes.find_last_of("\r\n");
  if (last_end == std::string::npos) return false;
  head.bytes.resize(last_end + 1);
  return true;
}

SettingsOnDisk Present(std::string lines) {
  return {SettingsOnDisk::Kind::kPresent, std::move(lines)};
}

// Puts the factory defaults into the table and writes them as a new file.
void CreateWithDefaults(FileSystem& files, const std::string& path, SettingsTable& table,
                        LoadReport& report) {
  ApplyFactoryDefaults(table);
  FileError error;
  if (files.Replace(path, FormatSettings(table), &error)) {
    report.created = true;
  } else {
    report.error = "CANNOT CREATE " + path + " - " + ScreenReason(error, path);
  }
}

}  // namespace

bool ReadSettingsHead(FileSystem& files, const std::string& path, int line_ends, SettingsHead& head,
                      FileError& error) {
  head.cut = false;
  // One byte more than the limit tells a file that goes on from one that ends there.
  if (!files.ReadHead(path, line_ends, kLargestSettingsFile + 1, &head.bytes, &error)) return false;
  if (head.bytes.size() <= kLargestSettingsFile) return true;
  head.cut = !SettingsLinesComplete(std::string_view(head.bytes).substr(0, kLargestSettingsFile));
  if (head.cut) head.bytes.resize(kLargestSettingsFile);
  return true;
}

std::string ScreenReason(const FileError& error, const std::string& path) {
  switch (error.refusal) {
    case FileRefusal::kOwnerNotKept: return "OWNER CANNOT BE KEPT";
    // The settings file's path is a name in the current folder: a step
    // refused on the way can only be on a link's way.
    case FileRefusal::kLinkNotTrusted:
    case FileRefusal::kPathNotTrusted: return "LINK NOT FOLLOWED";
    case FileRefusal::kNone: break;
  }
  switch (error.kind) {
    case FileErrorKind::kNotAFile: return NotAFileReason(error.found, path);
    case FileErrorKind::kDiskFull: return "DISK FULL";
    case FileErrorKind::kNoPermission: return "PERMISSION DENIED";
    // A save makes the file where there is none: what is missing is its folder.
    case FileErrorKind::kMissing:
    case FileErrorKind::kPathNotFound: return "FOLDER NOT FOUND";
    case FileErrorKind::kOther: break;
  }
  return ScreenErrorText(error.number, kReasons);
}

SettingsRead ReadSettingsFile(FileSystem& files, SettingsTable& table, const std::string& path) {
  std::string bytes;
  FileError error;
  // First only whether a regular file opens there; when none does, what
  // bears the name (if anything) decides.
  if (!files.ReadHead(path, 0, kNoByteLimit, &bytes, &error)) {
    FileInfo info;
    if (!files.Lookup(path, true, &info, &error)) {
      if (error.kind == FileErrorKind::kMissing) return {ReadOutcome::kMissing, 0, {}, false, {}};
    } else if (info.kind != FileKind::kRegular) {
      return Unusable(NotAFileReason(info.kind, path) + " - CANNOT BE USED");
    }
    // A regular file that would not open: the read below names the reason.
  }

  // Whatever follows the last slot's line is never used.
  SettingsHead head;
  if (!ReadSettingsHead(files, path, kSettingsLineCount, head, error)) {
    return Unusable("CANNOT READ " + path + " - " + ScreenReason(error, path));
  }
  SettingsRead read;
  // As a file with too few lines: only the lines read whole count.
  read.too_large = head.cut;
  if (!KeepWholeLines(head)) {
    return Unusable(path + " TOO LARGE - CANNOT BE USED", ReadOutcome::kTooLarge);
  }
  read.lines = LinesThatCount(head.bytes);
  if (!ParseSettings(head.bytes, table, read.missing_values)) {
    read.outcome = ReadOutcome::kNotSettings;
    return read;
  }
  read.outcome = ReadOutcome::kRead;
  return read;
}

void LoadOrCreateSettings(FileSystem& files, SettingsTable& table, LoadReport& report,
                          const std::string& path, Leftovers leftovers) {
  report = LoadReport{};
  if (leftovers == Leftovers::kRemove) files.RemoveLeftovers(path);
  const SettingsRead read = ReadSettingsFile(files, table, path);
  switch (read.outcome) {
    case ReadOutcome::kRead:
      report.missing_values = read.missing_values;
      report.too_large = read.too_large;
      report.on_disk = Present(read.lines);
      return;
    // A file of another version or product, or an empty one, is replaced by
    // the factory defaults without a word to the operator. The replacement
    // is whole or not at all, so a failed write leaves the old file as it was.
    case ReadOutcome::kMissing:
    case ReadOutcome::kNotSettings:
      CreateWithDefaults(files, path, table, report);
      if (report.created) {
        report.on_disk = SettingsSavedFrom(table);
        if (read.outcome == ReadOutcome::kNotSettings) {
          report.replaced = true;
          report.first_line = FirstLine(read.lines);
        }
      } else if (read.outcome == ReadOutcome::kNotSettings) {
        report.on_disk = Present(read.lines);
      }
      return;
    // Something else bears the name, or the file cannot be read or is far
    // too large: it is left alone and the run goes on with the defaults in
    // memory.
    case ReadOutcome::kFailed:
    case ReadOutcome::kTooLarge:
      ApplyFactoryDefaults(table);
      report.error = read.error;
      report.on_disk = {SettingsOnDisk::Kind::kUnreadable, {}};
      return;
  }
}

SettingsOnDisk LookAtSettingsFile(FileSystem& files, const std::string& path) {
  SettingsHead head;
  FileError error;
  if (ReadSettingsHead(files, path, kSettingsLineCount, head, error)) {
    if (KeepWholeLines(head)) return Present(LinesThatCount(head.bytes));
  } else if (error.kind == FileErrorKind::kMissing) {
    return {};
  }
  return {SettingsOnDisk::Kind::kUnreadable, {}};
}

SettingsOnDisk SettingsSavedFrom(const SettingsTable& table) {
  return Present(FormatSettings(table));
}

SettingsTable SettingsHeldBy(const SettingsOnDisk& on_disk) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  int missing_values = 0;
  if (on_disk.kind == SettingsOnDisk::Kind::kPresent) {
    (void)ParseSettings(on_disk.lines, table, missing_values);
  }
  return table;
}

bool SaveSettings(FileSystem& files, const SettingsTable& table, std::string* error,
                  const std::string& path) {
  FileError failure;
  if (files.Replace(path, FormatSettings(table), &failure)) return true;
  if (error != nullptr) *error = ScreenReason(failure, path);
  return false;
}

bool DeleteSettingsFile(FileSystem& files, std::string* error, const std::string& path) {
  FileError failure;
  // No file means nothing to reset: the next start creates the defaults anyway.
  if (files.Remove(path, &failure) || failure.kind == FileErrorKind::kMissing) return true;
  if (error != nullptr) *error = ScreenReason(failure, path);
  return false;
}

}  // namespace km
