#pragma once
// The folders a program works in, each found once: the first call that names
// a folder opens it by the safe walk (system/folder_walk.h) and keeps it
// open, and every later call on a file there works from that descriptor. A
// folder renamed or swapped for another meanwhile then changes nothing: the
// lock, the reads, the temporary file, the rename and the clean-up all
// happen in the folder first found. A program's file system and settings
// lock share one.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "system/descriptor.h"

namespace km {

class OpenFolders {
 public:
  // Puts into `folder` the descriptor of the folder `path` names, opened on
  // the first call that names it; "" and "." are the current folder
  // (AT_FDCWD: no one but the process itself can change which folder that
  // is). False with errno set when it cannot be opened (kStepRefused: a step
  // the walk forbids).
  bool Open(std::string_view path, int* folder);

 private:
  std::map<std::string, Descriptor, std::less<>> open_;
};

}  // namespace km
