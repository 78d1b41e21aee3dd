#pragma once
// The one name a file is known by wherever it is reached from, as the
// journal's records name the settings file: two names of one file (a
// relative one, one through a symbolic link) give the same path, so that
// the file's history is found under either.

#include <string>

namespace km {

// `path` as an absolute path with every symbolic link followed: the file's
// own when it exists, else its folder's and its name; else `path` made
// absolute from the current folder, "." and ".." taken away.
std::string ResolvedPath(const std::string& path);

}  // namespace km
