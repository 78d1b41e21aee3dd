/*
 * Switches the process into a new folder and back again, with byte-exact file helpers beside it.
 * The current folder belongs to the whole process, so nested objects must end in reverse order.
 */
#include "support/temp_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace km::testing {

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = "/tmp/kmconfig-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern is the folder's name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  // A destructor must not throw, so errors are dropped.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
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
  WriteBytes(path_ / name, bytes);
}

std::string TempFolder::Read(const std::string& name) const { return ReadBytes(path_ / name); }

bool TempFolder::Exists(const std::string& name) const {
  // The link itself is looked at, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}

}  // namespace km::testing
