#include "kmcnf/settings_files.h"

#include <utility>

#include "platform/error_text.h"
#include "settings/settings_file.h"

namespace km {

namespace {

// Why a call on a file failed, as kmcnf words it.
std::string KmcnfReason(const FileError& error) {
  switch (error.refusal) {
    case FileRefusal::kOwnerNotKept:
      return "neither its owner nor its group can be kept, which only root may give away";
    case FileRefusal::kLinkNotTrusted:
      return "a symbolic link of another user, not followed: it belongs neither to you nor to "
             "the owner of the file it leads to";
    case FileRefusal::kPathNotTrusted:
      return "its path goes from one user's folder or link into another user's (only root's "
             "may lead elsewhere): not followed";
    case FileRefusal::kNone: break;
  }
  if (error.kind == FileErrorKind::kNotAFile) {
    return error.found == FileKind::kDirectory
               ? "a folder, not a file"
               : "not a regular file (a FIFO, a device or a socket)";
  }
  return ErrorWords(error.number);
}

// The lock gives the screens' capitals ("NO SUCH FILE OR DIRECTORY"): the
// system's words again.
std::string LowerCased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

ReadOutcome SettingsFiles::Read(const std::string& path, std::string& bytes, std::string& reason) {
  // Its lines and the start of the next, which tells that the file goes
  // on; nothing further is ever read. The read itself refuses a folder, a
  // FIFO or a device in the file's place.
  FileError error;
  SettingsHead head;
  if (!ReadSettingsHead(files_, path, kSettingsLineCount + 1, head, error)) {
    if (error.kind == FileErrorKind::kMissing) return ReadOutcome::kMissing;
    reason = KmcnfReason(error);
    return ReadOutcome::kFailed;
  }
  bytes = std::move(head.bytes);
  return head.cut ? ReadOutcome::kTooLarge : ReadOutcome::kRead;
}

ReadOutcome SettingsFiles::ReadDocument(const std::string& path, std::string& bytes,
                                        std::string& reason) {
  FileError error;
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
  return error.in_place ? Writing::kNotConfirmed : Writing::kNotWritten;
}

SettingsFiles::Place SettingsFiles::PlaceOf(const std::string& path) {
  FileInfo info;
  FileError error;
  if (files_.Lookup(path, /*follow_links=*/true, &info, &error)) {
    return info.kind == FileKind::kDirectory ? Place::kFolder : Place::kFileOrNothing;
  }
  if (error.kind != FileErrorKind::kMissing && error.kind != FileErrorKind::kPathNotFound) {
    return Place::kFileOrNothing;
  }
  const std::string folder = FolderOf(path);
  if (!files_.Lookup(folder, /*follow_links=*/true, &info, &error)) {
    return error.kind == FileErrorKind::kMissing || error.kind == FileErrorKind::kPathNotFound
               ? Place::kNoFolder
               : Place::kFileOrNothing;
  }
  return info.kind == FileKind::kDirectory ? Place::kFileOrNothing : Place::kNoFolder;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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
  const SettingsLock::Result result = lock_.Take(path, waits, &reason);
  if (result == SettingsLock::Result::kFailed) reason = LowerCased(reason);
  return result;
}

SettingsLock::Result SettingsFiles::Probe(const std::string& path, SettingsLock::Waits waits,
                                          std::string& reason) {
  const SettingsLock::Result result = lock_.Probe(path, waits, &reason);
  if (result == SettingsLock::Result::kFailed) reason = LowerCased(reason);
  return result;
}

}  // namespace km
