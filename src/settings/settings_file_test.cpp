#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

SettingsTable Defaults() {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  return table;
}

// A settings file with the signature line given and slots "v1" .. "v59",
// then `extra` more lines.
std::string NumberedFile(const std::string& signature = "KOVA-MAXI 2.8", int extra = 0) {
  std::string text = signature + "\r\n";
  for (int i = 1; i <= kSlotCount + extra; ++i) text += "v" + std::to_string(i) + "\r\n";
  return text;
}

// Names of temporary save files left in `folder`.
std::vector<std::string> LeftoverSaves(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".KM.CNF.save-")) names.push_back(name);
  }
  return names;
}

fs::perms Permissions(const fs::path& file) { return fs::status(file).permissions(); }

class SettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  SettingsTable table_;
  LoadReport report_;
};

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheFactoryDefaults) {
  const mode_t old_mask = umask(022);
  LoadOrCreateSettings(table_, report_);
  umask(old_mask);

  EXPECT_TRUE(report_.created);
  EXPECT_EQ(report_.error, "");
  EXPECT_EQ(report_.missing_values, 0);
  EXPECT_EQ(ReadBytes("KM.CNF"), FormatSettings(Defaults()));
  EXPECT_EQ(table_[31], Defaults()[31]);
  EXPECT_EQ(Permissions("KM.CNF"), fs::perms(0644));
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(SettingsFileTest, WrongSignatureIsReplacedByTheDefaultsSilently) {
  for (const char* signature : {"kova-maxi 2.8", "KOVA-MAXI 2.7", "KOVA MAXI 2.8"}) {
    WriteBytes("KM.CNF", NumberedFile(signature));
    LoadOrCreateSettings(table_, report_);
    EXPECT_TRUE(report_.created) << signature;
    EXPECT_EQ(report_.error, "") << signature;
    EXPECT_EQ(table_[1], "Sale Cat #1") << signature;
    EXPECT_EQ(ReadBytes("KM.CNF"), FormatSettings(Defaults())) << signature;
  }
}

TEST_F(SettingsFileTest, EmptyFileIsReplacedByTheDefaults) {
  WriteBytes("KM.CNF", "");
  LoadOrCreateSettings(table_, report_);
  EXPECT_TRUE(report_.created);
  EXPECT_EQ(report_.missing_values, 0);
  EXPECT_EQ(ReadBytes("KM.CNF"), FormatSettings(Defaults()));
}

TEST_F(SettingsFileTest, ValuesLoadTrimmedAndTwoSavesGiveTheSameBytes) {
  std::string text = " KOVA-MAXI 2.8   \r\n  Tools   \r\n\r\n";
  for (int slot = 3; slot <= kSlotCount; ++slot) text += "v" + std::to_string(slot) + "\r\n";
  WriteBytes("KM.CNF", text);

  LoadOrCreateSettings(table_, report_);
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "");
  EXPECT_EQ(table_[1], "Tools");
  EXPECT_EQ(table_[2], "");
  EXPECT_EQ(table_[59], "v59");
  EXPECT_EQ(ReadBytes("KM.CNF"), text) << "loading alone rewrites nothing";

  table_[1] = "Padded     ";  // as a screen pads it: written with its blanks
  std::string error;
  ASSERT_TRUE(SaveSettings(table_, &error)) << error;
  const std::string first = ReadBytes("KM.CNF");
  EXPECT_EQ(first, FormatSettings(table_));
  ASSERT_TRUE(SaveSettings(table_, &error)) << error;
  EXPECT_EQ(ReadBytes("KM.CNF"), first);

  LoadOrCreateSettings(table_, report_);
  EXPECT_EQ(table_[1], "Padded");
}

TEST_F(SettingsFileTest, LinesAfterTheSixtiethGoAtTheNextSave) {
  WriteBytes("KM.CNF", NumberedFile("KOVA-MAXI 2.8", 5));
  LoadOrCreateSettings(table_, report_);
  EXPECT_EQ(report_.missing_values, 0);
  std::string error;
  ASSERT_TRUE(SaveSettings(table_, &error)) << error;
  EXPECT_EQ(ReadBytes("KM.CNF"), NumberedFile());
}

TEST_F(SettingsFileTest, ShortFileIsFilledWithDefaultsAndCounted) {
  WriteBytes("KM.CNF", "KOVA-MAXI 2.8\r\nTools\r\nParts\r\n");
  LoadOrCreateSettings(table_, report_);
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "");
  EXPECT_EQ(report_.missing_values, 57);
  EXPECT_EQ(table_[2], "Parts");
  EXPECT_EQ(table_[3], "Sale Cat #3");
  EXPECT_EQ(table_[59], "NO");
}

TEST_F(SettingsFileTest, SaveKeepsTheFilePermissions) {
  WriteBytes("KM.CNF", NumberedFile());
  fs::permissions("KM.CNF", fs::perms(0640));
  LoadOrCreateSettings(table_, report_);
  table_[1] = "changed";
  std::string error;
  ASSERT_TRUE(SaveSettings(table_, &error)) << error;
  EXPECT_EQ(Permissions("KM.CNF"), fs::perms(0640));
  EXPECT_EQ(table_[1], "changed");
}

TEST_F(SettingsFileTest, SymbolicLinkIsReadAndSavedThrough) {
  fs::create_directory("store");
  WriteBytes("store/real.cnf", NumberedFile());
  fs::create_symlink("store/real.cnf", "KM.CNF");

  LoadOrCreateSettings(table_, report_);
  EXPECT_EQ(report_.error, "");
  EXPECT_EQ(table_[1], "v1");

  table_[1] = "through the link";
  std::string error;
  ASSERT_TRUE(SaveSettings(table_, &error)) << error;
  EXPECT_TRUE(fs::is_symlink("KM.CNF"));
  EXPECT_EQ(ReadBytes("store/real.cnf"), FormatSettings(table_));
  EXPECT_TRUE(LeftoverSaves(".").empty());
  EXPECT_TRUE(LeftoverSaves("store").empty());
}

TEST_F(SettingsFileTest, FolderNamedKmCnfIsNeitherUsedNorReplaced) {
  fs::create_directory("KM.CNF");
  WriteBytes("KM.CNF/inside", "keep");

  LoadOrCreateSettings(table_, report_);
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "KM.CNF IS A DIRECTORY - CANNOT BE USED");
  EXPECT_EQ(table_[13], "9999");

  std::string error;
  EXPECT_FALSE(SaveSettings(table_, &error));
  EXPECT_EQ(error, "KM.CNF IS A DIRECTORY");
  error.clear();
  EXPECT_FALSE(DeleteSettingsFile(&error));
  EXPECT_EQ(error, "KM.CNF IS A DIRECTORY");

  EXPECT_EQ(ReadBytes("KM.CNF/inside"), "keep");
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(SettingsFileTest, FifoNamedKmCnfDoesNotHoldTheProgramUp) {
  ASSERT_EQ(mkfifo("KM.CNF", 0644), 0);

  LoadOrCreateSettings(table_, report_);
  EXPECT_EQ(report_.error, "KM.CNF IS NOT A FILE - CANNOT BE USED");
  EXPECT_EQ(table_[1], "Sale Cat #1");

  std::string error;
  EXPECT_FALSE(SaveSettings(table_, &error));
  EXPECT_EQ(error, "KM.CNF IS NOT A FILE");
  EXPECT_TRUE(fs::is_fifo("KM.CNF"));
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileWhole) {
  const std::string old_bytes = NumberedFile();
  WriteBytes("KM.CNF", old_bytes);
  LoadOrCreateSettings(table_, report_);
  table_[1] = "never saved";

  // A file size limit makes the write fail even for root; the signal it
  // raises by default would end the test.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 64;  // well short of the file
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool saved = SaveSettings(table_, &error);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "FILE TOO LARGE");
  EXPECT_EQ(ReadBytes("KM.CNF"), old_bytes);
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(SettingsFileTest, FolderThatCannotTakeAFileKeepsTheDefaultsInMemory) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(folder_.path() / "gone");

  LoadOrCreateSettings(table_, report_);
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "CANNOT CREATE KM.CNF - FOLDER NOT FOUND");
  EXPECT_EQ(table_[57], "SHIPPING");
}

TEST_F(SettingsFileTest, LeftoversOfAnInterruptedSaveAreRemoved) {
  WriteBytes(".KM.CNF.save-a1B2c3", "half a file");
  fs::create_directory(".KM.CNF.save-folder");
  WriteBytes("KM.CNF.bak", "other");
  WriteBytes("KM.CNF", NumberedFile());

  LoadOrCreateSettings(table_, report_);
  EXPECT_FALSE(fs::exists(".KM.CNF.save-a1B2c3"));
  EXPECT_TRUE(fs::is_directory(".KM.CNF.save-folder"));
  EXPECT_TRUE(fs::exists("KM.CNF.bak"));
  EXPECT_EQ(table_[1], "v1");
}

TEST_F(SettingsFileTest, DeleteSettingsFileRemovesItAndCallsAMissingFileDone) {
  WriteBytes("KM.CNF", NumberedFile());
  std::string error;
  EXPECT_TRUE(DeleteSettingsFile(&error)) << error;
  EXPECT_FALSE(fs::exists("KM.CNF"));
  EXPECT_TRUE(DeleteSettingsFile(&error)) << error;
}

}  // namespace
}  // namespace km
