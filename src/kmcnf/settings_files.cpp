/*
 * Stands between kmcnf's commands and the file system and settings lock it is given, turning their
 * answers into outcomes and wording. The methods of SettingsFiles pass the path on, sort a failure
 * into one of their enum values and have KmcnfReason word it. `reason` is written only together
 * with an outcome that needs explaining, so a caller looks at the outcome first and must not take
 * an old `reason` for a new one.
 */
#include "kmcnf/settings_files.h"

#include <cstring>
#include <utility>

#include "settings/settings_file.h"
#include "system/file_location.h"

namespace km {

namespace {

constexpr const char* kPathNotTrusted =
    "its path goes from one user's folder or link into another user's (only root's may lead "
    "elsewhere): not followed";

}  // namespace

std::string KmcnfErrorText(int error_number) {
  // Copied into a string at once, since strerror may hand out a buffer that its next call
  // overwrites.
  std::string words = std::strerror(error_number);
  // Plain ASCII comparison, so the result does not hang on the locale; the empty check comes first
  // because words[0] is changed below.
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z')
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

std::string KmcnfReason(const FileError& error) {
  // The order matters: a refusal by our own rules is told first, then a wrong kind of file, and
  // the system's error number only when neither explains the failure.
  switch (error.refusal) {
    case FileRefusal::kOwnerNotKept:
      return "neither its owner nor its group can be kept, which only root may give away";
    case FileRefusal::kLinkNotTrusted:
      return "a symbolic link of another user, not followed: it belongs neither to you nor to "
             "the owner of the file it leads to";
    case FileRefusal::kPathNotTrusted: return kPathNotTrusted;
    case FileRefusal::kNone: break;
  }
  if (error.kind == FileErrorKind::kNotAFile) {
    return error.found == FileKind::kDirectory
               ? "a folder, not a file"
               : "not a regular file (a FIFO, a device or a socket)";
  }
  return KmcnfErrorText(error.number);
}

std::string KmcnfReason(const LockFailure& failure) {
  switch (failure.kind) {
    case LockFailure::Kind::kPathNotTrusted: return kPathNotTrusted;
    case LockFailure::Kind::kLockFileNotRegular: return "the lock file is not a regular file";
    case LockFailure::Kind::kSystem: break;
  }
  return KmcnfErrorText(failure.error_number);
}

ReadOutcome SettingsFiles::Read(const std::string& path, std::string& bytes, std::string& reason) {
  // Its lines and the start of the next, which tells that the file goes
  // on; nothing further is ever read. The read itself refuses a folder, a
  // FIFO or a device in the file's place.
  FileError error;
  SettingsHead head;
  if (!ReadSettingsHead(files_, path, kSettingsLineCount + 1, head, error)) {
    // A missing file is an outcome of its own: `bytes` and `reason` stay as the caller passed
    // them.
    if (error.kind == FileErrorKind::kMissing) return ReadOutcome::kMissing;
    reason = KmcnfReason(error);
    return ReadOutcome::kFailed;
  }
  bytes = std::move(head.bytes);
  // `bytes` is filled even for kTooLarge, with the part that was read; only kRead means that it
  // may be used as settings.
  return head.cut ? ReadOutcome::kTooLarge : ReadOutcome::kRead;
}

ReadOutcome SettingsFiles::ReadDocument(const std::string& path, std::string& bytes,
                                        std::string& reason) {
  FileError error;
  // One byte past the limit is asked for so that the size alone tells the two cases apart: 1048576
  // bytes back is a document that just fits, 1048577 is one that goes on.
  if (!files_.ReadStream(path, kLargestDocument + 1, &bytes, &error)) {
    if (error.kind == FileErrorKind::kMissing) return ReadOutcome::kMissing;
    reason = KmcnfReason(error);
    return ReadOutcome::kFailed;
  }
  return bytes.size() > kLargestDocument ? ReadOutcome::kTooLarge : ReadOutcome::kRead;
}

SettingsFiles::Writing SettingsFiles::Replace(const std::string& path, const std::string& bytes,
                                              std::string& reason) {
  FileError error;
  if (files_.Replace(path, bytes, &error)) return Writing::kWritten;
  reason = KmcnfReason(error);
  // `in_place` parts the two failures: with it set the new content already bears the name, so the
  // caller must not report the old file as kept.
  return error.in_place ? Writing::kNotConfirmed : Writing::kNotWritten;
}

SettingsFiles::Place SettingsFiles::PlaceOf(const std::string& path) {
  FileInfo info;
  FileError error;
  if (files_.Lookup(path, /*follow_links=*/true, &info, &error)) {
    return info.kind == FileKind::kDirectory ? Place::kFolder : Place::kFileOrNothing;
  }
  // Another failure, such as a folder that may not be searched, does not show that the folder is
  // absent, so it is not reported as kNoFolder.
  if (error.kind != FileErrorKind::kMissing && error.kind != FileErrorKind::kPathNotFound) {
    return Place::kFileOrNothing;
  }
  // A missing name may mean a new file in a good folder or a folder that is not there, so the
  // folder is looked up by itself. `info` and `error` are used again and from here on speak of the
  // folder.
  const std::string folder = LexicalFolderOf(path);
  if (!files_.Lookup(folder, /*follow_links=*/true, &info, &error)) {
    return error.kind == FileErrorKind::kMissing || error.kind == FileErrorKind::kPathNotFound
               ? Place::kNoFolder
               : Place::kFileOrNothing;
  }
  return info.kind == FileKind::kDirectory ? Place::kFileOrNothing : Place::kNoFolder;
}

bool SettingsFiles::Backup(const std::string& path, std::string& copy, std::string& reason) {
  FileError error;
  if (files_.Backup(path, &copy, &error)) return true;
  reason = KmcnfReason(error);
  return false;
}

void SettingsFiles::RemoveLeftovers(const std::string& path) { files_.RemoveLeftovers(path); }

SettingsLock::Result SettingsFiles::Lock(const std::string& path, SettingsLock::Waits waits,
                                         std::string& reason) {
  LockFailure failure;
  const SettingsLock::Result result = lock_.Take(path, waits, &failure);
  // Only kFailed has a reason; with other results `failure` is not looked at.
  if (result == SettingsLock::Result::kFailed) reason = KmcnfReason(failure);
  return result;
}

SettingsLock::Result SettingsFiles::Probe(const std::string& path, SettingsLock::Waits waits,
                                          std::string& reason) {
  LockFailure failure;
  const SettingsLock::Result result = lock_.Probe(path, waits, &failure);
  if (result == SettingsLock::Result::kFailed) reason = KmcnfReason(failure);
  return result;
}

}  // namespace km
