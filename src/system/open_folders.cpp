#include "system/open_folders.h"

#include <fcntl.h>

#include "system/folder_walk.h"

namespace km {

bool OpenFolders::Open(std::string_view path, int* folder) {
  if (path.empty() || path == ".") {
    *folder = AT_FDCWD;
    return true;
  }
  auto found = open_.find(path);
  if (found == open_.end()) {
    // A failure is not kept: the folder may be there at the next call.
    Descriptor opened = OpenFolderSafely(AT_FDCWD, path);
    if (!opened.Valid()) return false;
    found = open_.emplace(std::string(path), std::move(opened)).first;
  }
  *folder = found->second.Get();
  return true;
}

}  // namespace km
