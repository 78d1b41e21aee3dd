#pragma once
// Walking a path one part at a time, so that what a path names is decided by
// the owners along it and by no one else. A folder or a symbolic link is
// entered only where systemd's CHASE_SAFE would enter it: no step from
// something that is not root's to something of another owner, root included.
// Without that rule a user could point someone else's path, with a link or a
// folder of their own, at another tenant's files or at root's (a shop's
// `kova -> /etc`). openat2's RESOLVE flags cannot tell owners, so the walk
// is openat(O_PATH | O_NOFOLLOW), fstat and readlinkat, one part at a time.

#include <cerrno>
#include <string>
#include <string_view>

#include "system/descriptor.h"

namespace km {

// The error number of a step that the walk's rule forbids.
inline constexpr int kStepRefused = ENOLINK;

// How many symbolic links a walk follows, as many as the kernel does.
inline constexpr int kMostLinks = 40;

// Reads the target of the symbolic link `name` in `folder` ("" for the link
// that `folder` itself is open at, O_PATH). False with errno set.
bool ReadLinkAt(int folder, const std::string& name, std::string* target);

// Opens the folder `path` names as an O_PATH descriptor: an absolute path
// from "/", a relative one from `start` (a folder's descriptor, or AT_FDCWD
// for the current folder). Invalid with errno set when it cannot be opened:
// kStepRefused for a step the rule forbids, else the system's (ENOENT,
// ENOTDIR, ELOOP, EACCES...).
Descriptor OpenFolderSafely(int start, std::string_view path);

// Whether what `path` names from the current folder, and every folder and
// link on the way to it, the current folder first, belongs to root and may
// be written by no one else: a secure path as sudo judges one, which no one
// but root can change. 0 when it is, kStepRefused when it is not, the
// system's error number when the path cannot be walked (ENOENT: nothing
// bears the name).
int CheckOnlyRootCanChange(std::string_view path);

}  // namespace km
