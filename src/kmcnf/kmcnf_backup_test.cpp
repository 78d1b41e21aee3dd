// kmcnf --backup: the old file kept beside the new one before set, import or
// defaults writes it, named as Ansible names its backups, with the old
// file's bytes and mode; none where nothing is written or nothing was there;
// a copy that cannot be made writes nothing; the clean-up of a change's
// leftovers never takes a backup.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kmcnf/command_line.h"
#include "kmcnf/settings_files.h"
#include "settings/slot_map.h"
#include "support/fake_file_system.h"
#include "support/fake_settings_lock.h"
#include "support/kmcnf_run.h"
#include "support/recording_journal.h"
#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::DefaultsWith;
using testing::Kmcnf;
using testing::KmcnfOutcome;
using testing::TempFolder;

// The backups of KM.CNF in the current folder.
std::vector<std::string> Backups() {
  static const std::regex kBackup(R"(KM\.CNF\.[0-9]+\.[0-9-]{10}@[0-9:]{8}~)");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, kBackup)) names.push_back(name);
  }
  return names;
}

// The moment a backup's name gives (KM.CNF.PID.YYYY-MM-DD@HH:MM:SS~), in
// local time, and its process; nothing when it gives none.
std::optional<std::time_t> MomentOf(const std::string& name, long* pid) {
  static const std::regex kParts(
      R"(KM\.CNF\.([0-9]+)\.([0-9]{4})-([0-9]{2})-([0-9]{2})@([0-9]{2}):([0-9]{2}):([0-9]{2})~)");
  std::smatch parts;
  if (!std::regex_match(name, parts, kParts)) return std::nullopt;
  const auto number = [&](size_t part) { return std::stoi(parts[part].str()); };
  *pid = std::stol(parts[1].str());
  std::tm local{};
  local.tm_year = number(2) - 1900;
  local.tm_mon = number(3) - 1;
  local.tm_mday = number(4);
  local.tm_hour = number(5);
  local.tm_min = number(6);
  local.tm_sec = number(7);
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(KmcnfBackup, TheOldFileIsKeptBesideTheNewOneOnlyWhenOneIsWritten) {
  const std::string shop = DefaultsWith({{slot::kTaxRate, ".07"}});
  const std::string foreign = "SOME OTHER PROGRAM\r\n";
  const struct {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    std::vector<std::string> args;
    bool backup;  // a backup of the old file is expected
    int status = 0;
  } cases[] = {
      {"set", shop, {"set", "--backup", "copies=2"}, true},
      {"import, reported in JSON", shop, {"import", "--backup", "--json", "-"}, true},
      {"defaults --force", shop, {"defaults", "--force", "--backup"}, true},
      {"set --force over a file that is no settings file",
       foreign,
       {"set", "--force", "--backup", "--json", "copies=2"},
       true},
      {"defaults --force over a file that is no settings file",
       foreign,
       {"defaults", "--force", "--backup"},
       true},
      {"nothing to change", shop, {"set", "--backup", "tax-rate=.07"}, false},
      {"a dry run", shop, {"set", "--dry-run", "--backup", "--json", "copies=2"}, false},
      {"a new file", std::nullopt, {"set", "--create", "--backup", "copies=2"}, false},
      {"a refused value", shop, {"set", "--backup", "copies=22"}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.file) {
      folder.Write("KM.CNF", *c.file);
      ASSERT_EQ(chmod("KM.CNF", 0604), 0);
    }
    const std::time_t before = std::time(nullptr);
    const KmcnfOutcome outcome = Kmcnf(c.args, R"({"copies": 2})");
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    const std::vector<std::string> backups = Backups();
    const bool json = outcome.out.starts_with("{");
    const nlohmann::json report =
        json ? nlohmann::json::parse(outcome.out) : nlohmann::json::object();
    if (!c.backup) {
      EXPECT_TRUE(backups.empty()) << backups.front();
      EXPECT_EQ(outcome.out.find("kept as"), std::string::npos) << outcome.out;
      EXPECT_FALSE(report.contains("backup_file")) << report.dump();
      continue;
    }
    ASSERT_EQ(backups.size(), 1u);
    const std::string& backup = backups.front();
    // This process's, now.
    long pid = 0;
    const std::optional<std::time_t> moment = MomentOf(backup, &pid);
    ASSERT_TRUE(moment.has_value()) << backup;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    EXPECT_GE(*moment, before);
    EXPECT_LE(*moment, after);
    EXPECT_EQ(folder.Read(backup), *c.file);
    struct stat info {};
    ASSERT_EQ(stat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_NE(folder.Read("KM.CNF"), *c.file);
    if (json) {
      EXPECT_EQ(report.value("backup_file", ""), backup) << report.dump();
    } else {
      EXPECT_TRUE(outcome.out.starts_with("KM.CNF: the old file kept as " + backup + "\n"))
          << outcome.out;
    }
  }
}

// A backup that cannot be made writes nothing: the file stays as it was,
// the report says why, and the journal has nothing of it.
TEST(KmcnfBackup, NoBackupNothingWritten) {
  testing::FakeFileSystem file_system;
  file_system.PutFile("KM.CNF", DefaultsWith());
  file_system.fail_backups_with = ENOSPC;
  testing::FakeSettingsLock lock;
  SettingsFiles files(file_system, lock);
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  testing::RecordingJournal journal;
  EXPECT_EQ(RunKmcnf({"set", "--backup", "--json", "copies=2"}, in, out, err, files, journal),
            kKmcnfFailed);
  EXPECT_EQ(err.str(), "kmcnf: KM.CNF: no backup made: no space left on device; nothing written\n");
  const nlohmann::json report = nlohmann::json::parse(out.str());
  EXPECT_FALSE(report["changed"]);
  EXPECT_EQ(report["changes"], nlohmann::json::object());
  EXPECT_EQ(report["error"]["kind"], "failed");
  EXPECT_FALSE(report.contains("backup_file"));
  EXPECT_EQ(file_system.Bytes("KM.CNF"), DefaultsWith());
  EXPECT_TRUE(journal.entries.empty()) << "a change not made is not recorded";
  // Under the lock, and before anything is written.
  EXPECT_EQ(lock.calls.front(), "Take KM.CNF 10000 0");
  EXPECT_EQ(std::count(file_system.calls.begin(), file_system.calls.end(), "Replace KM.CNF"), 0);
  EXPECT_EQ(std::count(file_system.calls.begin(), file_system.calls.end(), "Backup KM.CNF"), 1);
}

// What a change cut short left (a save's or a backup's temporary file) goes
// at the next change; a backup, however old, stays.
TEST(KmcnfBackup, TheCleanUpOfLeftoversNeverTakesABackup) {
  TempFolder folder;
  const std::string saved = DefaultsWith({{slot::kCopies, "3"}});
  folder.Write("KM.CNF", DefaultsWith());
  const std::string older = "KM.CNF.4242.2026-12-31@23:59:59~";
  folder.Write(older, saved);
  folder.Write(".KM.CNF.save-a1B2c3", "half a copy");
  const KmcnfOutcome outcome = Kmcnf({"set", "--backup", "copies=2"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_FALSE(folder.Exists(".KM.CNF.save-a1B2c3"));
  EXPECT_EQ(folder.Read(older), saved);
  EXPECT_EQ(Backups().size(), 2u);
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".KM.CNF.save-"))
        << entry.path() << " left behind";
  }
}

}  // namespace
}  // namespace km
