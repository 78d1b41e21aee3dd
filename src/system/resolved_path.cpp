/*
 * Turns a path into one absolute name in three tries, each used only when the one before gives
 * nothing: realpath on the whole path, realpath on its folder with the last name put back, and
 * then the text alone. An empty path goes straight to the text, as the current folder.
 */
#include "system/resolved_path.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace km {

namespace {

// realpath(3) as a string; empty when it fails.
std::string RealPath(const std::string& path) {
  char* const real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string CurrentFolder() {
  char* const folder = getcwd(nullptr, 0);
  if (folder == nullptr) return "/";
  std::string current = folder;
  std::free(folder);
  return current;
}

// `path` made absolute by its text alone.
std::string Lexically(const std::string& path) {
  const std::string whole = path.starts_with('/') ? path : CurrentFolder() + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    if (part == "..") {
      // A ".." at the root has nothing to take away and is dropped: "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string absolute;
  for (const std::string& part : parts) absolute += "/" + part;
  return absolute.empty() ? "/" : absolute;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
  if (path.empty()) return Lexically(".");
  if (std::string real = RealPath(path); !real.empty()) return real;
  const size_t slash = path.rfind('/');
  // The slash stays on the folder so that "/KM.CNF" looks up "/" rather than an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in a slash leaves no name to add, so it goes on to the text.
  if (std::string real = RealPath(folder); !real.empty() && !name.empty()) {
    return real == "/" ? "/" + name : real + "/" + name;
  }
  return Lexically(path);
}

}  // namespace km
