#include "system/file_location.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "system/folder_walk.h"

namespace km {

namespace {

bool Fail(FileError* error, FileError what) {
  if (error != nullptr) *error = what;
  return false;
}

// The failure of a folder that would not open, errno telling why.
bool FolderFailure(FileError* error) {
  const int number = errno;
  return Fail(error, number == kStepRefused
                         ? FileError::Refused(FileRefusal::kPathNotTrusted, EACCES)
                         : FileError::System(number));
}

// Whether the folder is in /proc, whose links lead to open files rather than
// to names.
bool InProc(int folder) {
  struct statfs info {};
  const int got = folder == AT_FDCWD ? statfs(".", &info) : fstatfs(folder, &info);
  return got == 0 && info.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
  if (name->empty() && !path.empty()) *name = ".";
}

std::string LexicalFolderOf(const std::string& path) {
  std::string folder;
  std::string name;
  SplitPath(path, &folder, &name);
  return folder.empty() ? "." : folder;
}

bool LocateFile(OpenFolders& folders, const std::string& path, bool follow_links,
                FileLocation* location, FileError* error) {
  std::string folder_path;
  *location = FileLocation{};
  SplitPath(path, &folder_path, &location->name);
  if (!folders.Open(folder_path, &location->folder)) return FolderFailure(error);
  struct stat info {};
  if (fstatat(location->folder, location->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT || Fail(error, FileError::System(errno));
  }
  location->found = true;
  location->info = info;
  if (!S_ISLNK(info.st_mode) || !follow_links) return true;

  // Along the chain, each link's folder and name; the first is the path's.
  int folder = location->folder;
  Descriptor own_folder;
  std::string name = location->name;
  std::vector<uid_t> link_owners;
  bool kernel_link = false;
  int failure = 0;  // why the chain ended before a file: ENOENT, it leads to nothing
  while (S_ISLNK(info.st_mode) && !kernel_link) {
    if (link_owners.size() == kMostLinks) return Fail(error, FileError::System(ELOOP));
    link_owners.push_back(info.st_uid);
    struct stat next {};
    if (InProc(folder)) {
      // The kernel gives the open file itself; what it is decides, as for a
      // link that leads to a name.
      if (fstatat(folder, name.c_str(), &next, 0) != 0) {
        failure = errno;
        break;
      }
      kernel_link = true;
      info = next;
      continue;
    }
    std::string target;
    if (!ReadLinkAt(folder, name, &target)) return Fail(error, FileError::System(errno));
    std::string target_folder;
    SplitPath(target, &target_folder, &name);
    if (!target_folder.empty()) {
      Descriptor next_folder = OpenFolderSafely(folder, target_folder);
      if (!next_folder.Valid()) {
        if (errno != ENOENT) return FolderFailure(error);
        failure = ENOENT;
        break;
      }
      own_folder = std::move(next_folder);
      folder = own_folder.Get();
    }
    if (fstatat(folder, name.c_str(), &next, AT_SYMLINK_NOFOLLOW) != 0) {
      failure = errno;
      break;
    }
    info = next;
  }
  if (failure != 0) {
    // A link that leads to nothing is found as itself, and not followed.
    location->found = false;
    return failure == ENOENT || Fail(error, FileError::System(failure));
  }
  const uid_t user = geteuid();
  for (const uid_t owner : link_owners) {
    if (owner != user && owner != info.st_uid) {
      return Fail(error, FileError::Refused(FileRefusal::kLinkNotTrusted, EACCES));
    }
  }
  location->folder = folder;
  location->link_folder = std::move(own_folder);
  location->name = std::move(name);
  location->info = info;
  location->through_link = true;
  location->kernel_link = kernel_link;
  return true;
}

}  // namespace km
