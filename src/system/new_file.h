#pragma once
// Making a file in a folder open as a descriptor: a fresh name beside the
// others (there is no mkstempat), the mode a new file gets, and the owner and
// group it is to have; and removing what such a file left when its maker was
// cut short. A save's temporary file and the settings lock's file are both
// made so.

#include <sys/types.h>

#include <string>

namespace km {

// Creates a file "PREFIX" and six random letters and digits in `folder` for
// writing, only for its owner (0600), as mkstemp does; leaves its name in
// `name`. -1 with errno set when it cannot.
int CreateUniqueFile(int folder, const std::string& prefix, std::string* name);

// Removes from `folder` the regular files whose names begin with `prefix`
// (nothing when the folder cannot be listed).
void RemoveFilesNamed(int folder, const std::string& prefix);

// The permission bits a new file gets under the process's umask (0644 less it).
mode_t NewFileMode();

// Who a file is to belong to: the old file's owner and group, or for a file
// that is new, its folder's (uid -1: no one in particular).
struct Ownership {
  uid_t owner = static_cast<uid_t>(-1);
  gid_t group = static_cast<gid_t>(-1);
  mode_t mode = 0;
  bool replaces = false;  // an old file is there, whose owner is to be kept
};

// Gives the file open at `fd` the owner and group it is to have. Only root
// may give a file away; any user may give it a group they belong to. False
// with errno set when a call fails, or with `kept` false (EPERM) when neither
// the old file's owner nor its group can be kept. A new file that cannot
// have its folder's keeps the user's.
bool GiveOwnership(int fd, const Ownership& wanted, bool* kept);

}  // namespace km
