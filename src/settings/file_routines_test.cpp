/*
 * Checks FileExists and DeleteFile from two sides. The fixture's tests go through PosixFileSystem
 * to real entries in a temporary folder, so the codes come from the system's own errors. The
 * others use FakeFileSystem, which fails a chosen step with a chosen errno and notes the calls
 * made, for cases such as a busy file that are hard to bring about on a disk. The result starts at
 * 99, which neither routine gives, so a call that left it unset would show.
 */
#include "settings/file_routines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/temp_folder.h"
#include "system/posix_file_system.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileSystem;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kLongName(79, 'L');  // the longest name the routines keep

// A folder on the disk with one of every kind of entry the routines meet, so
// that the DOS codes are those of the real system's errors.
class FileRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("plain", "text");
    WriteBytes("read-only", "text");
    // Mode 0440 has no write bit, so DeleteFile must refuse the file, while its owner can still
    // open it for reading.
    fs::permissions("read-only", fs::perms::owner_read | fs::perms::group_read);
    WriteBytes(kLongName, "text");
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
  }
  TempFolder folder_;
  PosixFileSystem disk_;
};

// The cut names reach files that exist only under the shorter name: kLongName with "tail" has 83
// characters, of which the first 79 are kept. The lengths given with the NUL cases keep the
// literal from ending at its NUL byte.
TEST_F(FileRoutinesTest, FileExistsOnlyForReadableRegularFiles) {
  const struct {
    std::string name;
    std::int16_t expected;
  } cases[] = {
      {"plain", -1},
      {"read-only", -1},
      {"missing", 0},
      {"folder", 0},
      {"pipe", 0},  // must not wait for a writer
      {"", 0},
      {"plain/inner", 0},
      {std::string("plain\0junk", 10), -1},  // cut at the NUL byte
      {kLongName + "tail", -1},              // cut after 79 characters
  };
  for (const auto& c : cases) {
    std::int16_t result = 99;
    FileExists(disk_, c.name, result);
    EXPECT_EQ(result, c.expected) << "'" << c.name << "'";
  }
}

// A missing last part gives 2, but "plain/inner" leads through a regular file as if it were a
// folder and gives 3. The empty name gives 2 without the file system being asked.
TEST_F(FileRoutinesTest, DeleteFileGivesTheDosErrorCode) {
  const struct {
    std::string name;
    std::int16_t expected;
    const char* still_there;  // an entry the call must not remove, or ""
  } cases[] = {
      {"missing", 2, ""},
      {"", 2, ""},
      {"plain/inner", 3, "plain"},
      {"read-only", 5, "read-only"},  // refused even though root could unlink it
      {"folder", 5, "folder"},
  };
  for (const auto& c : cases) {
    std::int16_t result = 99;
    DeleteFile(disk_, c.name, result);
    EXPECT_EQ(result, c.expected) << "'" << c.name << "'";
    if (*c.still_there) {
      EXPECT_TRUE(fs::exists(c.still_there)) << c.still_there;
    }
  }
}

// The pipe shows that the routines differ: FileExists answers 0 for it, yet DeleteFile removes it.
TEST_F(FileRoutinesTest, DeleteFileRemovesTheNameAsCut) {
  const struct {
    std::string name;
    const char* removed;
  } cases[] = {
      {"plain", "plain"},
      {std::string("pipe\0junk", 9), "pipe"},
      {kLongName + "tail", kLongName.c_str()},
  };
  for (const auto& c : cases) {
    std::int16_t result = 99;
    DeleteFile(disk_, c.name, result);
    EXPECT_EQ(result, 0) << c.removed;
    // symlink_status looks at the entry itself, so even a link that leads nowhere would count as
    // not removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.removed))) << c.removed;
  }
}

TEST(FileRoutines, FileExistsOnlyOpensNeverReads) {
  FakeFileSystem files;
  files.PutFile("CUSTOMER.DTA", "customers\n");
  std::int16_t result = 99;
  FileExists(files, "CUSTOMER.DTA", result);
  EXPECT_EQ(result, -1);
  // The whole list of calls is compared: one ReadHead asking for 0 lines, and nothing before or
  // after it.
  EXPECT_EQ(files.calls, std::vector<std::string>{"ReadHead CUSTOMER.DTA 0"});

  files.fail_reads_with = EMFILE;  // no free handle: folded into "no such file"
  // The result still holds -1 from the call above, so the 0 also proves that a failed call
  // overwrites an old answer.
  FileExists(files, "CUSTOMER.DTA", result);
  EXPECT_EQ(result, 0);
}

// An error of 0 lets that step succeed, so each row fails either the lookup or the removal. Errors
// without a code of their own, such as EROFS and EBUSY, become 5.
TEST(FileRoutines, DeleteFileTurnsEachFailureIntoItsDosCode) {
  const struct {
    const char* name;
    int lookup_error;
    int remove_error;
    std::int16_t expected;
  } cases[] = {
      {"lookup: not found", ENOENT, 0, 2},
      {"lookup: a path part is a file", ENOTDIR, 0, 3},
      {"lookup: no permission", EACCES, 0, 5},
      {"remove: gone meanwhile", 0, ENOENT, 2},
      {"remove: read-only file system", 0, EROFS, 5},
      {"remove: busy", 0, EBUSY, 5},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.PutFile("INVOICE.DTA", "invoices");
    files.fail_lookups_with = c.lookup_error;
    files.fail_removes_with = c.remove_error;
    std::int16_t result = 99;
    DeleteFile(files, "INVOICE.DTA", result);
    EXPECT_EQ(result, c.expected) << c.name;
    // A delete that reports a failure must leave the file in place.
    EXPECT_NE(files.Find("INVOICE.DTA"), nullptr) << c.name;
  }
}

TEST(FileRoutines, DeleteFileRefusesAFileNobodyMayWrite) {
  const struct {
    // One write bit is enough, whoever it belongs to: 0024 masked with 0222 leaves 0020, so the
    // delete goes ahead, while 0444 leaves 0 and gives 5.
    unsigned permissions;
    std::int16_t expected;
  } cases[] = {{0444, 5}, {0400, 5}, {0000, 5}, {0200, 0}, {0004 | 0020, 0}};
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.PutFile("INVOICE.DTA", "invoices", c.permissions);
    std::int16_t result = 99;
    DeleteFile(files, "INVOICE.DTA", result);
    EXPECT_EQ(result, c.expected) << std::oct << c.permissions;
    EXPECT_EQ(files.Find("INVOICE.DTA") == nullptr, c.expected == 0) << std::oct << c.permissions;
  }
}

}  // namespace
}  // namespace km
