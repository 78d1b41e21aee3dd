// The old file kept beside the new one: named as Ansible names its backups,
// a whole copy with the old file's owner, group and mode, beside the file a
// save replaces (a link's target), never over a name that is taken, and
// nothing left when it cannot be made.

#include "system/backup_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "system/posix_file_system.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Debian's nobody and nogroup: another user's file, for root's cases.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// The names in `folder`.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BackupCopy, TheNameIsTheFilesTheProcessAndTheLocalTime) {
  EXPECT_EQ(BackupName("KM.CNF", 12345, {2027, 1, 1, 10, 15, 0}),
            "KM.CNF.12345.2027-01-01@10:15:00~");
  EXPECT_EQ(BackupName("TEST.CNF", 7, {2026, 12, 31, 23, 5, 9}), "TEST.CNF.7.2026-12-31@23:05:09~");
}

TEST(BackupCopy, AWholeCopyWithTheOldFilesOwnerGroupAndMode) {
  TempFolder folder;
  fs::create_directory("shop");
  // More than one block of the copy, every byte value in it.
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  WriteBytes("shop/KM.CNF", bytes);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("shop/KM.CNF", kOtherUser, kOtherGroup), 0);
  }
  ASSERT_EQ(chmod("shop/KM.CNF", root ? 02640 : 0640), 0);  // set-ID bits survive the owner

  PosixFileSystem files;
  std::string copy;
  FileError error;
  ASSERT_TRUE(files.Backup("shop/KM.CNF", &copy, &error)) << error.number;
  const std::string name = copy.substr(copy.rfind('/') + 1);
  EXPECT_EQ(copy, "shop/" + name);
  EXPECT_TRUE(name.starts_with("KM.CNF." + std::to_string(getpid()) + ".")) << name;
  EXPECT_EQ(ReadBytes(copy), bytes);
  struct stat old {};
  struct stat kept {};
  ASSERT_EQ(stat("shop/KM.CNF", &old), 0);
  ASSERT_EQ(stat(copy.c_str(), &kept), 0);
  EXPECT_NE(kept.st_ino, old.st_ino);
  EXPECT_EQ(kept.st_uid, old.st_uid);
  EXPECT_EQ(kept.st_gid, old.st_gid);
  EXPECT_EQ(kept.st_mode & 07777, root ? 02640u : 0640u);
  EXPECT_EQ(Names("shop"), (std::vector<std::string>{"KM.CNF", name}));
}

// Beside the file a save would replace: a link's target, in the target's
// folder, whose path the copy's names.
TEST(BackupCopy, BesideALinksTargetInItsFolder) {
  TempFolder folder;
  fs::create_directory("store");
  WriteBytes("store/real.cnf", "the settings");
  fs::create_symlink("store/real.cnf", "KM.CNF");
  PosixFileSystem files;
  std::string copy;
  FileError error;
  ASSERT_TRUE(files.Backup("KM.CNF", &copy, &error)) << error.number;
  const fs::path copy_path = copy;
  EXPECT_EQ(copy_path.parent_path(), fs::canonical("store"));
  EXPECT_TRUE(copy_path.filename().string().starts_with("real.cnf.")) << copy;
  EXPECT_EQ(ReadBytes(copy_path), "the settings");
  EXPECT_EQ(Names("."), (std::vector<std::string>{"KM.CNF", "store"}));
  EXPECT_TRUE(fs::is_symlink("KM.CNF"));
}

TEST(BackupCopy, NothingIsMadeWhereNoCopyCanBe) {
  TempFolder folder;
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  WriteBytes("KM.CNF", "old");
  WriteBytes("taken~", "another copy");
  const std::vector<std::string> before = Names(".");
  PosixFileSystem files;
  const struct {
    const char* path;
    FileErrorKind kind;
  } cases[] = {
      {"missing.cnf", FileErrorKind::kMissing},
      {"pipe", FileErrorKind::kNotAFile},
      {"folder", FileErrorKind::kNotAFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string copy;
    FileError error;
    EXPECT_FALSE(files.Backup(c.path, &copy, &error));
    EXPECT_EQ(error.kind, c.kind);
  }
  // A name that is taken is never copied over.
  FileError error;
  EXPECT_FALSE(CopyBeside(AT_FDCWD, "KM.CNF", ".KM.CNF.save-", "taken~", &error));
  EXPECT_EQ(error.number, EEXIST);
  EXPECT_EQ(ReadBytes("taken~"), "another copy");
  EXPECT_EQ(Names("."), before);
}

}  // namespace
}  // namespace km
