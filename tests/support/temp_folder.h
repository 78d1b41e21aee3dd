#pragma once
// The one way the tests and their harnesses make a temporary folder: a fresh
// folder under /tmp, removed with all it holds when the object goes; and, for
// the tests that work in the current folder, one that is the current folder
// while it lives.

#include <filesystem>
#include <string>

namespace km::testing {

class ScratchFolder {
 public:
  // Makes /tmp/kmconfig-NAME-XXXXXX; throws std::runtime_error when it cannot.
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Its real path, no link on the way.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scratch folder that is the current folder while the object lives; the
// old current folder comes back before the folder is removed.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }
  // Whole-file helpers relative to the folder.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path previous_;
  ScratchFolder folder_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace km::testing
