// kmcnf and the files it works on: one writer at a time, deciding under the
// lock; the temporary files of its own writes; the owner a file keeps; links
// it follows; files far larger than a settings file; and its words for them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kmcnf/command_line.h"
#include "kmcnf/number_words.h"
#include "kmcnf/settings_files.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "support/fake_file_system.h"
#include "support/fake_settings_lock.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"
#include "system/folder_lock.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::DefaultsWith;
using testing::Kmcnf;
using testing::KmcnfOutcome;
using testing::TempFolder;

// Debian's user and group for files of no one in particular: the shop's
// user, in these cases.
constexpr uid_t kShopUser = 65534;
constexpr gid_t kShopGroup = 65534;

struct Owner {
  uid_t user;
  gid_t group;
  unsigned mode;
};
Owner OwnerOf(const std::string& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {0, 0, 0};
  return {info.st_uid, info.st_gid, static_cast<unsigned>(info.st_mode & 07777)};
}

TEST(KmcnfFiles, AChangeWaitsForAnotherChangeButNotForKmconfig) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  // Another change holds the lock for a while: no --wait is needed.
  {
    FolderLock other_change;
    ASSERT_EQ(other_change.Take("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
    std::thread letting_go([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other_change.Release();
    });
    const KmcnfOutcome waited = Kmcnf({"set", "--wait", "0", "copies=2"});
    letting_go.join();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.out, "copies: 1 -> 2\n");
  }
  // kmconfig's run: refused at once, nothing written.
  FolderLock kmconfig;
  ASSERT_EQ(kmconfig.TakeForEditing("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
  const auto started = std::chrono::steady_clock::now();
  const KmcnfOutcome refused = Kmcnf({"set", "copies=3"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "kmcnf: KM.CNF: kmconfig is editing these settings; nothing written (--wait SECONDS "
            "waits for it)\n");
  // A dry run takes no lock, but meets kmconfig as the change would:
  // refused, or with --wait waiting for it to go, and then telling what the
  // change would do.
  const KmcnfOutcome preview = Kmcnf({"set", "--dry-run", "copies=3"});
  EXPECT_EQ(preview.status, 1);
  EXPECT_EQ(preview.out, "");
  EXPECT_EQ(preview.err, refused.err);
  std::thread leaving([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kmconfig.Release();
  });
  const auto waited_from = std::chrono::steady_clock::now();
  const KmcnfOutcome waited = Kmcnf({"set", "--dry-run", "--wait", "20", "copies=3"});
  const auto waited_for = std::chrono::steady_clock::now() - waited_from;
  leaving.join();
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_EQ(waited.out, "copies: 2 -> 3\n");
  EXPECT_GE(waited_for, std::chrono::milliseconds(250));
  EXPECT_LT(waited_for, std::chrono::seconds(10));
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith({{slot::kCopies, "2"}}));
}

// What a change asks of the lock: to wait for another change 10 s, or as
// long as --wait says when that is longer, and for kmconfig's run as long
// as --wait says. A dry run asks the same of a look at the lock, and takes
// none; a reading does neither.
TEST(KmcnfFiles, AChangeAsksTheLockForItsWaits) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> calls;
  } cases[] = {
      {{"set", "copies=2"}, {"Take KM.CNF 10000 0"}},
      {{"set", "--wait", "3", "copies=2"}, {"Take KM.CNF 10000 3000"}},
      {{"defaults", "--force", "--wait", "30"}, {"Take KM.CNF 30000 30000"}},
      {{"set", "--dry-run", "copies=2"}, {"Probe KM.CNF 10000 0"}},
      {{"defaults", "--force", "--dry-run", "--wait", "3"}, {"Probe KM.CNF 10000 3000"}},
      {{"get", "copies"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    testing::FakeFileSystem file_system;
    file_system.PutFile("KM.CNF", DefaultsWith());
    testing::FakeSettingsLock lock;
    SettingsFiles files(file_system, lock);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    testing::RecordingJournal journal;
    EXPECT_EQ(RunKmcnf(c.args, in, out, err, files, journal), kKmcnfDone) << err.str();
    EXPECT_EQ(lock.calls, c.calls);
  }
}

// kmconfig runs in a folder whose KM.CNF was deleted; `defaults` starts and
// waits; kmconfig saves at F10 and ends. Whether a file is there is decided
// once the lock is kmcnf's: it is, so nothing is replaced.
TEST(KmcnfFiles, DefaultsDecideWhetherAFileIsThereUnderTheLock) {
  TempFolder folder;
  FolderLock kmconfig;
  ASSERT_EQ(kmconfig.TakeForEditing("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
  std::future<KmcnfOutcome> defaults = std::async(std::launch::async, [] {
    return Kmcnf({"defaults", "--wait", "30"});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string saved = DefaultsWith({{CategoryNameSlot(1), "Saved at F10"}});
  folder.Write("KM.CNF", saved);
  kmconfig.Release();
  const KmcnfOutcome outcome = defaults.get();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(
      outcome.err,
      "kmcnf: KM.CNF exists; nothing written (--force replaces it with the factory defaults)\n");
  EXPECT_EQ(folder.Read("KM.CNF"), saved);
}

TEST(KmcnfFiles, AChangeRemovesItsOwnFilesLeftoversUnderTheLock) {
  TempFolder folder;
  fs::create_directory("shop");
  folder.Write("shop/other.cnf", DefaultsWith());
  folder.Write("shop/.other.cnf.save-a1B2c3", "half a file");
  folder.Write("shop/.KM.CNF.save-a1B2c3", "another file's");
  // A dry run writes nothing and removes nothing.
  ASSERT_EQ(Kmcnf({"-f", "shop/other.cnf", "set", "--dry-run", "copies=2"}).status, 0);
  EXPECT_TRUE(folder.Exists("shop/.other.cnf.save-a1B2c3"));
  // Nor does a change that another holds off.
  {
    FolderLock kmconfig;
    ASSERT_EQ(kmconfig.TakeForEditing("shop/other.cnf", 0, nullptr), SettingsLock::Result::kHeld);
    ASSERT_EQ(Kmcnf({"-f", "shop/other.cnf", "set", "copies=2"}).status, 1);
    EXPECT_TRUE(folder.Exists("shop/.other.cnf.save-a1B2c3"));
  }
  ASSERT_EQ(Kmcnf({"-f", "shop/other.cnf", "set", "copies=1"}).status, 0);  // no change: still
  EXPECT_FALSE(folder.Exists("shop/.other.cnf.save-a1B2c3"));
  EXPECT_TRUE(folder.Exists("shop/.KM.CNF.save-a1B2c3"));
}

TEST(KmcnfFiles, RootKeepsTheShopsOwnerAndGivesANewFileTheFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const struct {
    const char* name;
    bool file_there;
    std::vector<std::string> args;
  } cases[] = {
      {"set", true, {"set", "copies=2"}},
      {"import", true, {"import", "-"}},
      {"defaults --force", true, {"defaults", "--force"}},
      {"set --create", false, {"set", "--create", "copies=2"}},
      {"defaults", false, {"defaults"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    fs::create_directory("shop");
    ASSERT_EQ(chown("shop", kShopUser, kShopGroup), 0);
    if (c.file_there) {
      folder.Write("shop/KM.CNF", DefaultsWith({{slot::kTaxRate, ".07"}}));
      ASSERT_EQ(chown("shop/KM.CNF", kShopUser, kShopGroup), 0);
      ASSERT_EQ(chmod("shop/KM.CNF", 0640), 0);
    }
    std::vector<std::string> args = {"-f", "shop/KM.CNF"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KmcnfOutcome outcome = Kmcnf(args, R"({"copies": 2})");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Owner owner = OwnerOf("shop/KM.CNF");
    EXPECT_EQ(owner.user, kShopUser);
    EXPECT_EQ(owner.group, kShopGroup);
    if (c.file_there) {
      EXPECT_EQ(owner.mode, 0640u);
    }
  }
}

// A shop user's link to a file of root's is not written through by root.
TEST(KmcnfFiles, RootRefusesALinkThatLeadsItsWritesToAnotherOwnersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  TempFolder folder;
  fs::create_directory("etc");
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  folder.Write("etc/passwd", passwd);
  folder.Write("etc/root.cnf", DefaultsWith());  // root's own settings somewhere else
  // A change that reads the file first is refused at the read, which follows
  // the same rule.
  const struct {
    const char* target;
    std::vector<std::string> args;
    const char* refused;
    const char* after;
  } cases[] = {
      {"etc/passwd", {"defaults", "--force", "--json"}, "not written", "; the file is as it was"},
      {"etc/root.cnf", {"set", "--json", "copies=2"}, "cannot be read", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string before = folder.Read(c.target);
    fs::remove("KM.CNF");
    fs::create_symlink(folder.Path() / c.target, "KM.CNF");
    ASSERT_EQ(lchown("KM.CNF", kShopUser, kShopGroup), 0);
    const KmcnfOutcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, 1);
    const std::string message = std::string("KM.CNF: ") + c.refused +
                                ": a symbolic link of another user, not followed: it belongs "
                                "neither to you nor to the owner of the file it leads to" +
                                c.after;
    EXPECT_EQ(outcome.err, "kmcnf: " + message + "\n");
    const nlohmann::json report = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(report["changed"], false);
    EXPECT_EQ(report["error"], nlohmann::json({{"kind", "failed"}, {"message", message}}));
    EXPECT_EQ(folder.Read(c.target), before);
    EXPECT_EQ(OwnerOf(c.target).user, 0u);
    EXPECT_TRUE(fs::is_symlink("KM.CNF"));
  }
  // Root's own link to a shop's file is followed, and the file stays the shop's.
  folder.Write("etc/KM.CNF", DefaultsWith());
  ASSERT_EQ(chown("etc/KM.CNF", kShopUser, kShopGroup), 0);
  fs::remove("KM.CNF");
  fs::create_symlink(folder.Path() / "etc/KM.CNF", "KM.CNF");
  EXPECT_EQ(Kmcnf({"set", "copies=2"}).status, 0);
  EXPECT_EQ(folder.Read("etc/KM.CNF"), DefaultsWith({{slot::kCopies, "2"}}));
  EXPECT_EQ(OwnerOf("etc/KM.CNF").user, kShopUser);
}

// A settings file is read only as far as a settings file goes.
TEST(KmcnfFiles, AFileFarLargerThanASettingsFileIsNotReadWhole) {
  TempFolder folder;
  // 2 GB of nothing, as a sparse file: no line ends at all.
  {
    const int fd = open("KM.CNF", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
    close(fd);
  }
  const auto started = std::chrono::steady_clock::now();
  const KmcnfOutcome got = Kmcnf({"get", "tax-rate"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(got.status, 1);
  const std::string its_lines = "its " + CardinalWords(kSettingsLineCount) + " lines";
  EXPECT_EQ(got.err, "kmcnf: KM.CNF: not a settings file: " + its_lines +
                         " do not end within 1 MiB; left as it is\n");
  const KmcnfOutcome checked = Kmcnf({"check"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out,
            "KM.CNF: " + its_lines + " do not end within 1 MiB: no settings file is so large\n");

  // A settings file with a great deal after its last line: read as
  // ever, told once, dropped by a rewrite.
  folder.Write("KM.CNF", DefaultsWith() + std::string(3 << 20, 'x') + "\r\nmore\r\n");
  EXPECT_EQ(Kmcnf({"get", "tax-rate"}).out, ".05\n");
  EXPECT_EQ(Kmcnf({"check"}).out,
            "KM.CNF:" + std::to_string(kSettingsLineCount + 1) + ": the file goes on after the " +
                OrdinalWords(kSettingsLineCount) + " line; a save drops that\n");
  ASSERT_EQ(Kmcnf({"set", "copies=2"}).status, 0);
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith({{slot::kCopies, "2"}}));
}

TEST(KmcnfFiles, ImportReadsPipesAndDevicesButTheSettingsFileMustBeAFile) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string json = R"({"copies": 4})";
  ASSERT_EQ(write(ends[1], json.data(), json.size()), static_cast<ssize_t>(json.size()));
  close(ends[1]);
  const KmcnfOutcome piped = Kmcnf({"import", "/dev/fd/" + std::to_string(ends[0])});
  close(ends[0]);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "copies: 1 -> 4\n");
  const KmcnfOutcome empty = Kmcnf({"import", "/dev/null"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "kmcnf: /dev/null: not JSON: parse error at line 1, column 1: syntax error while "
            "parsing value - unexpected end of input; expected '[', '{', or a literal\n");
  fs::create_directory("folder");
  EXPECT_EQ(Kmcnf({"import", "folder"}).err,
            "kmcnf: folder: cannot be read: a folder, not a file\n");
  EXPECT_EQ(Kmcnf({"import", "nothere.json"}).err, "kmcnf: nothere.json: no such file\n");
  // The settings file itself must be a regular file.
  ASSERT_EQ(mkfifo("fifo.cnf", 0644), 0);
  const KmcnfOutcome fifo = Kmcnf({"-f", "fifo.cnf", "get", "copies"});
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.err,
            "kmcnf: fifo.cnf: cannot be read: not a regular file (a FIFO, a device or a socket)\n");
  const KmcnfOutcome replaced = Kmcnf({"-f", "fifo.cnf", "defaults", "--force"});
  EXPECT_EQ(replaced.status, 1);
  EXPECT_EQ(replaced.err,
            "kmcnf: fifo.cnf: not written: not a regular file (a FIFO, a device or a socket); the "
            "file is as it was\n");
  EXPECT_TRUE(fs::is_fifo("fifo.cnf"));
}

// kmcnf's own voice: lower case, options as typed, "command", and no
// suggestion to write a file that is not this run's.
TEST(KmcnfFiles, MessagesAreInKmcnfsOwnWords) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  fs::create_directory("folder.cnf");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string first_line;
  } cases[] = {
      {{"-f", "folder.cnf", "show"},
       2,
       "kmcnf: -f 'folder.cnf' names a folder; -f names the settings file (-f "
       "'folder.cnf/KM.CNF' for the one in it)"},
      {{"set", "--create", "copies=2", "-f", "new/"},
       2,
       "kmcnf: -f 'new/' names a folder; -f names the settings file (-f 'new/KM.CNF' for the "
       "one in it)"},
      {{"-f", "new/KM.CNF", "defaults", "--dry-run"},
       1,
       "kmcnf: new/KM.CNF: no such folder 'new'; nothing written"},
      {{"diff", "nothere.cnf"}, 2, "kmcnf: nothere.cnf: no such file"},
      {{"-f", "nothere.cnf", "show"},
       1,
       "kmcnf: nothere.cnf: no such file (kmcnf defaults writes one)"},
      {{},
       2,
       "kmcnf: a command is needed: names, show, get, set, import, check, diff, defaults, "
       "history"},
      {{"set"}, 2, "kmcnf: set takes NAME=VALUE, one or more"},
      {{"get"}, 2, "kmcnf: get takes a setting's name or slot"},
      {{"diff"}, 2, "kmcnf: diff takes the other settings file"},
      {{"import"}, 2, "kmcnf: import takes a JSON file, or - for standard input"},
      {{"get", "copies", "tax-rate"}, 2, "kmcnf: get takes one NAME|SLOT, not more"},
      {{"set", "--wait", "soon", "copies=1"},
       2,
       "kmcnf: --wait: a number of seconds, 0 or more, not 'soon'"},
      // Seconds that are no finite number, or less than none, wait no time at all.
      {{"set", "--wait", "nan", "copies=1"},
       2,
       "kmcnf: --wait: a number of seconds, 0 or more, not 'nan'"},
      {{"set", "--wait", "inf", "copies=1"},
       2,
       "kmcnf: --wait: a number of seconds, 0 or more, not 'inf'"},
      {{"defaults", "--wait=-1"}, 2, "kmcnf: --wait: a number of seconds, 0 or more, not '-1'"},
      {{"set", "copies=1", "--wait"}, 2, "kmcnf: --wait needs a value"},
      {{"show", "--yaml"}, 2, "kmcnf: unknown option '--yaml' (kmcnf show --help lists them)"},
      {{"show", "extra"}, 2, "kmcnf: show takes no 'extra' (kmcnf show --help says what it takes)"},
      {{"get", "colour"}, 1, "kmcnf: no setting named 'colour' (kmcnf names lists them)"},
  };
  for (const auto& c : cases) {
    const KmcnfOutcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.first_line);
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"set", "--help"}}) {
    const std::string help = Kmcnf(args).out;
    EXPECT_EQ(help.find("ubcommand"), std::string::npos) << help;
    EXPECT_EQ(help.find("UBCOMMAND"), std::string::npos) << help;
    EXPECT_EQ(help.find("pairs"), std::string::npos) << help;
    EXPECT_EQ(help.find("REQUIRED"), std::string::npos) << help;
  }
}

TEST(KmcnfErrorText, TheSystemsTextInASentence) {
  EXPECT_EQ(KmcnfErrorText(ENOENT), "no such file or directory");
  EXPECT_EQ(KmcnfErrorText(ENOSPC), "no space left on device");
  EXPECT_EQ(KmcnfErrorText(EIO), "input/output error");
}

}  // namespace
}  // namespace km
