#include "settings/file_routines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kLongName(79, 'L');  // the longest name the routines keep

// A folder with one of every kind of entry the routines meet.
class FileRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("plain", "text");
    WriteBytes("read-only", "text");
    fs::permissions("read-only", fs::perms::owner_read | fs::perms::group_read);
    WriteBytes(kLongName, "text");
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
  }
  TempFolder folder_;
};

TEST_F(FileRoutinesTest, FileExistsOnlyForReadableRegularFiles) {
  const struct {
    std::string name;
    std::int16_t expected;
  } kCases[] = {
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
  for (const auto& c : kCases) {
    std::int16_t result = 99;
    FileExists(c.name, result);
    EXPECT_EQ(result, c.expected) << "'" << c.name << "'";
  }
}

TEST_F(FileRoutinesTest, DeleteFileGivesTheDosErrorCode) {
  const struct {
    std::string name;
    std::int16_t expected;
    const char* still_there;  // an entry the call must not remove, or ""
  } kCases[] = {
      {"missing", 2, ""},
      {"", 2, ""},
      {"plain/inner", 3, "plain"},
      {"read-only", 5, "read-only"},  // refused even though root could unlink it
      {"folder", 5, "folder"},
  };
  for (const auto& c : kCases) {
    std::int16_t result = 99;
    DeleteFile(c.name, result);
    EXPECT_EQ(result, c.expected) << "'" << c.name << "'";
    if (*c.still_there) {
      EXPECT_TRUE(fs::exists(c.still_there)) << c.still_there;
    }
  }
}

TEST_F(FileRoutinesTest, DeleteFileRemovesTheNameAsCut) {
  const struct {
    std::string name;
    const char* removed;
  } kCases[] = {
      {"plain", "plain"},
      {std::string("pipe\0junk", 9), "pipe"},
      {kLongName + "tail", kLongName.c_str()},
  };
  for (const auto& c : kCases) {
    std::int16_t result = 99;
    DeleteFile(c.name, result);
    EXPECT_EQ(result, 0) << c.removed;
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.removed))) << c.removed;
  }
}

}  // namespace
}  // namespace km
