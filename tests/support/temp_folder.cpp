/*
 * Makes temporary folders and reads and writes whole files. A TempFolder notes the current folder
 * before it moves into its scratch folder. Its destructor moves back first, and only then does the
 * member's destructor remove the tree.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace km::testing {

ScratchFolder::ScratchFolder(const std::string& name) {
  std::string pattern = "/tmp/kmconfig-" + name + "-XXXXXX";
  // mkdtemp writes the name it chose over the X's in the string's own buffer, so pattern is the
  // real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  path_ = std::filesystem::canonical(pattern);
}

ScratchFolder::~ScratchFolder() {
  // With an error_code these calls report a failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TempFolder::TempFolder() : previous_(std::filesystem::current_path()), folder_("test") {
  std::filesystem::current_path(folder_.Path());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(Path() / name, bytes);
}

std::string TempFolder::Read(const std::string& name) const { return ReadBytes(Path() / name); }

bool TempFolder::Exists(const std::string& name) const {
  // symlink_status does not follow a link, so a dangling one counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(Path() / name));
}

}  // namespace km::testing
