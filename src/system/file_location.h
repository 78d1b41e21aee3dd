#pragma once
// Where a call on a file works: the folder the file is in, opened once
// (OpenFolders), and the file's name there; for a symbolic link at the name,
// the file it leads to, as far as the rule of links allows.

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "system/descriptor.h"
#include "system/file_system.h"
#include "system/open_folders.h"

namespace km {

struct FileLocation {
  int folder = AT_FDCWD;   // its descriptor: from OpenFolders, or `link_folder`'s
  Descriptor link_folder;  // the folder a link led to, open for this call
  std::string name;        // the name in `folder`; "." when the path names a folder
  // Something bears the name: a file (a link itself only when links are not
  // followed). A link to nothing is not found.
  bool found = false;
  struct stat info {};        // found: what bears it
  bool through_link = false;  // a link at the path's name was followed here
  // A link of /proc (a process's open file, /dev/stdin), which leads to no
  // name: it is opened as the kernel gives it, not walked.
  bool kernel_link = false;
};

// The folder part and the name of `path` ("kova/KM.CNF": "kova" and
// "KM.CNF"; "KM.CNF": "" and "KM.CNF"; "kova/": "kova" and ".").
void SplitPath(const std::string& path, std::string* folder, std::string* name);

// The folder `path` names its file in, read from the path's words alone, no
// link followed: "kova" for "kova/KM.CNF", "/" for "/KM.CNF", "." for a
// bare name.
std::string LexicalFolderOf(const std::string& path);

// Finds the file `path` names: its folder through `folders`, its name there.
// With `follow_links`, a symbolic link at the name is followed, link after
// link, only when every link of the chain belongs to this process's user or
// to the owner of the file it ends at, as the kernel's protected symbolic
// links allow; otherwise another user's link could point this user's read or
// write at a file of this user's that the link's maker cannot touch (root's
// /etc/shadow). The folders of a link's target are walked safely as well. A
// link that leads to nothing is found as itself: not found, at its own name.
// False, with `error` filled, when the folder cannot be opened or a link is
// refused (FileRefusal::kLinkNotTrusted, kPathNotTrusted).
bool LocateFile(OpenFolders& folders, const std::string& path, bool follow_links,
                FileLocation* location, FileError* error);

}  // namespace km
