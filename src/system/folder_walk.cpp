#include "system/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace km {

namespace {

enum class Rule {
  kSafeSteps,  // no step from someone's to another's, unless from root's
  kRootOnly,   // every part root's and written by no one else
};

// Whether no one but root can change `info`'s file. A link's own mode means
// nothing: where it leads is judged in its turn.
bool OnlyRootCanChange(const struct stat& info) {
  return info.st_uid == 0 && (S_ISLNK(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

// Whether the walk may go from `from` to `to`: into a folder, onto a link, or
// from a link to the root folder its target starts at.
bool StepAllowed(Rule rule, const struct stat& from, const struct stat& to) {
  if (rule == Rule::kRootOnly) return OnlyRootCanChange(to);
  return from.st_uid == 0 || from.st_uid == to.st_uid;
}

bool Fail(int number) {
  errno = number;
  return false;
}

// Puts the parts of `path` in front of `todo`, in order; empty parts and
// "." stay where they are and need no step.
void PutInFront(std::string_view path, std::deque<std::string>* todo) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(begin, end - begin);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    begin = end + 1;
  }
  todo->insert(todo->begin(), parts.begin(), parts.end());
}

// Where the walk stands: an O_PATH descriptor and what it is.
struct Place {
  Descriptor fd;
  struct stat info {};
};

bool OpenAt(int folder, const char* name, int flags, Place* place) {
  place->fd = Descriptor(openat(folder, name, flags | O_PATH | O_CLOEXEC));
  return place->fd.Valid() && fstat(place->fd.Get(), &place->info) == 0;
}

// Walks `path` from `start` (or "/") by `rule`, following every link, the
// last part's too, and leaves what it names in `place`. False with errno.
bool Walk(int start, std::string_view path, Rule rule, Place* place) {
  if (path.empty()) return Fail(ENOENT);
  const bool absolute = path.starts_with('/');
  if (!OpenAt(absolute ? AT_FDCWD : start, absolute ? "/" : ".", O_DIRECTORY, place)) {
    return false;
  }
  if (rule == Rule::kRootOnly && !OnlyRootCanChange(place->info)) return Fail(kStepRefused);
  std::deque<std::string> todo;
  PutInFront(path, &todo);
  int links = 0;
  while (!todo.empty()) {
    const std::string part = std::move(todo.front());
    todo.pop_front();
    if (!S_ISDIR(place->info.st_mode)) return Fail(ENOTDIR);
    // ".." too is a step of its own, into a folder that must be allowed.
    Place next;
    if (!OpenAt(place->fd.Get(), part.c_str(), O_NOFOLLOW, &next)) return false;
    if (!StepAllowed(rule, place->info, next.info)) return Fail(kStepRefused);
    if (!S_ISLNK(next.info.st_mode)) {
      *place = std::move(next);
      continue;
    }
    if (++links > kMostLinks) return Fail(ELOOP);
    std::string target;
    // An empty name reads the link the descriptor holds, not one found anew.
    if (!ReadLinkAt(next.fd.Get(), "", &target)) return false;
    if (target.empty()) return Fail(ENOENT);
    if (target.starts_with('/')) {
      // The link leads to the root folder first, a step of its own.
      Place top;
      if (!OpenAt(AT_FDCWD, "/", O_DIRECTORY, &top)) return false;
      if (!StepAllowed(rule, next.info, top.info)) return Fail(kStepRefused);
      *place = std::move(top);
    }
    PutInFront(target, &todo);
  }
  return true;
}

}  // namespace

bool ReadLinkAt(int folder, const std::string& name, std::string* target) {
  std::string text(PATH_MAX + 1, '\0');
  const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
  if (length < 0) return false;
  if (static_cast<size_t>(length) >= text.size()) return Fail(ENAMETOOLONG);
  text.resize(static_cast<size_t>(length));
  *target = std::move(text);
  return true;
}

Descriptor OpenFolderSafely(int start, std::string_view path) {
  Place place;
  if (!Walk(start, path, Rule::kSafeSteps, &place)) return Descriptor();
  if (!S_ISDIR(place.info.st_mode)) {
    errno = ENOTDIR;
    return Descriptor();
  }
  return std::move(place.fd);
}

int CheckOnlyRootCanChange(std::string_view path) {
  Place place;
  return Walk(AT_FDCWD, path, Rule::kRootOnly, &place) ? 0 : errno;
}

}  // namespace km
