/*
 * Answers the program's file calls from a map of paths to entries. Each such call is noted in
 * `calls` before anything can fail, then checked against the failures a test has set and the
 * entry's kind. Replace and Backup store through PutFile, which notes nothing itself, so the
 * entries a test prepares do not show in `calls`.
 */
#include "support/fake_file_system.h"

#include <cerrno>

namespace km::testing {

namespace {

// Gives false so that a caller can report and return in one statement; `error` may be null.
bool Fail(FileError* error, FileError what) {
  if (error != nullptr) *error = what;
  return false;
}

// `bytes` up to and including its `line_ends`-th LF, or all of it.
std::string Head(const std::string& bytes, int line_ends) {
  // With "a\nb\nc", 0 line ends give "", 2 give "a\nb\n", and 3 give all of it, as there is no
  // third LF.
  size_t end = 0;
  for (int found = 0; found < line_ends; ++found) {
    const size_t lf = bytes.find('\n', end);
    if (lf == std::string::npos) return bytes;
    end = lf + 1;
  }
  return bytes.substr(0, end);
}

}  // namespace

void FakeFileSystem::PutFile(const std::string& path, std::string bytes, unsigned permissions) {
  entries_[path] = Entry{FileKind::kRegular, std::move(bytes), permissions};
}

void FakeFileSystem::PutFolder(const std::string& path) {
  entries_[path] = Entry{FileKind::kDirectory, {}, 0755};
}

void FakeFileSystem::PutFifo(const std::string& path) {
  entries_[path] = Entry{FileKind::kOther, {}, 0644};
}

// Map entries do not move, so the pointer holds until its entry is erased; a Put at the same path
// changes what it shows.
const FakeFileSystem::Entry* FakeFileSystem::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

std::string FakeFileSystem::Bytes(const std::string& path) const {
  const Entry* entry = Find(path);
  // A missing file, a folder and an empty file all give ""; Find tells them apart.
  return entry != nullptr && entry->kind == FileKind::kRegular ? entry->bytes : std::string();
}

std::set<std::string> FakeFileSystem::Paths() const {
  std::set<std::string> paths;
  for (const auto& [path, entry] : entries_) paths.insert(path);
  return paths;
}

bool FakeFileSystem::ReadHead(const std::string& path, int line_ends, std::size_t max_bytes,
                              std::string* contents, FileError* error) {
  calls.push_back("ReadHead " + path + " " + std::to_string(line_ends));
  // Emptied before the checks, so a failed read leaves no earlier bytes behind.
  contents->clear();
  if (fail_reads_with != 0) return Fail(error, FileError::System(fail_reads_with));
  const Entry* entry = Find(path);
  if (entry == nullptr) return Fail(error, FileError::System(ENOENT));
  if (entry->kind != FileKind::kRegular) return Fail(error, FileError::NotAFile(entry->kind));
  *contents = Head(entry->bytes, line_ends).substr(0, max_bytes);
  return true;
}

bool FakeFileSystem::ReadStream(const std::string& path, std::size_t max_bytes,
                                std::string* contents, FileError* error) {
  calls.push_back("ReadStream " + path);
  contents->clear();
  if (fail_reads_with != 0) return Fail(error, FileError::System(fail_reads_with));
  const Entry* entry = Find(path);
  if (entry == nullptr) return Fail(error, FileError::System(ENOENT));
  // Only a folder is turned away here, while ReadHead takes nothing but regular files.
  if (entry->kind == FileKind::kDirectory) return Fail(error, FileError::NotAFile(entry->kind));
  *contents = entry->bytes.substr(0, max_bytes);
  return true;
}

bool FakeFileSystem::Replace(const std::string& path, std::string_view contents, FileError* error) {
  calls.push_back("Replace " + path);
  const Entry* old = Find(path);
  // The kind comes before the failures a test sets: a folder gives NotAFile even when
  // refuse_replaces is set.
  if (old != nullptr && old->kind != FileKind::kRegular) {
    return Fail(error, FileError::NotAFile(old->kind));
  }
  // A refusal wins over fail_replaces_with, so nothing is written even with
  // replace_before_failing.
  if (refuse_replaces != FileRefusal::kNone) {
    return Fail(error, FileError::Refused(refuse_replaces, EPERM));
  }
  if (fail_replaces_with != 0 && !replace_before_failing) {
    return Fail(error, FileError::System(fail_replaces_with));
  }
  // `old` points at the very entry PutFile overwrites; its permissions are passed by value, so
  // they are read before that.
  PutFile(path, std::string(contents), old != nullptr ? old->permissions : 0644);
  if (fail_replaces_with != 0) {
    // Tells the caller that the new contents are there although the call failed.
    FileError in_place = FileError::System(fail_replaces_with);
    in_place.in_place = true;
    return Fail(error, in_place);
  }
  return true;
}

bool FakeFileSystem::Backup(const std::string& path, std::string* copy, FileError* error) {
  calls.push_back("Backup " + path);
  if (fail_backups_with != 0) return Fail(error, FileError::System(fail_backups_with));
  const Entry* old = Find(path);
  if (old == nullptr) return Fail(error, FileError::System(ENOENT));
  if (old->kind != FileKind::kRegular) return Fail(error, FileError::NotAFile(old->kind));
  *copy = path + kBackupSuffix;
  // The suffix is fixed, so a second backup of the same path replaces the first. Adding the copy
  // leaves `old` valid.
  PutFile(*copy, old->bytes, old->permissions);
  return true;
}

bool FakeFileSystem::Remove(const std::string& path, FileError* error) {
  calls.push_back("Remove " + path);
  if (fail_removes_with != 0) return Fail(error, FileError::System(fail_removes_with));
  const auto found = entries_.find(path);
  if (found == entries_.end()) return Fail(error, FileError::System(ENOENT));
  // EISDIR is what Linux's unlink gives for a folder; a FIFO is removed like a file.
  if (found->second.kind == FileKind::kDirectory) return Fail(error, FileError::System(EISDIR));
  entries_.erase(found);
  return true;
}

bool FakeFileSystem::Lookup(const std::string& path, bool /*follow_links: there are none*/,
                            FileInfo* info, FileError* error) {
  calls.push_back("Lookup " + path);
  if (fail_lookups_with != 0) return Fail(error, FileError::System(fail_lookups_with));
  const Entry* entry = Find(path);
  if (entry == nullptr) return Fail(error, FileError::System(ENOENT));
  info->kind = entry->kind;
  info->permissions = entry->permissions;
  return true;
}

// Only noted: the entries stay as they are.
void FakeFileSystem::RemoveLeftovers(const std::string& path) {
  calls.push_back("RemoveLeftovers " + path);
}

int FakeFileSystem::ChangeAttempts() const {
  int changes = 0;
  for (const std::string& call : calls) {
    // The space after each name matters: without it "RemoveLeftovers KM.CNF" would count as a
    // Remove.
    if (call.starts_with("Replace ") || call.starts_with("Backup ") ||
        call.starts_with("Remove ")) {
      ++changes;
    }
  }
  return changes;
}

}  // namespace km::testing
