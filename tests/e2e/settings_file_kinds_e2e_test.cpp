// What "KM.CNF" may be besides a plain file of the default mode: a file with
// its own permissions, a symbolic link, a FIFO or a folder. A save keeps the
// first two as they are; the others are told as unusable, never block the
// program and are never replaced or deleted.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/strace_run.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;

// An old file that a save changes: the category name loads trimmed.
std::string OldFile() { return SettingsFileWith({{1, "  Own Cat  "}}); }
std::string SavedFile() { return SettingsFileWith({{1, "Own Cat"}}); }

::testing::AssertionResult SaveWithF10(PtyTerminal& terminal) {
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  if (!status) return ::testing::AssertionFailure() << "still running\n" << terminal.ScreenDump();
  if (terminal.StandInValue("started") != "yes") {
    return ::testing::AssertionFailure() << "KM was not started\n" << terminal.ScreenDump();
  }
  return ::testing::AssertionSuccess();
}

TEST(SettingsFileKinds, ASaveKeepsTheFilesPermissions) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0666}}) {
    char octal[8];
    (void)std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    SCOPED_TRACE(std::string("mode ") + octal);
    PtyTerminal terminal;
    terminal.WriteFile("KM.CNF", OldFile(), mode);
    ASSERT_TRUE(StartKmconfig(terminal));
    ASSERT_TRUE(SaveWithF10(terminal));
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, SavedFile());
    struct stat info {};
    ASSERT_EQ(stat((terminal.Folder() / "KM.CNF").c_str(), &info), 0);
    // 0666 is wider than the run's umask would give a new file.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
}

// Run as root (function D needs it), kmconfig leaves the shop's file the
// shop's: a save keeps its owner and group, and a first start in the shop's
// folder makes the file the shop's.
TEST(SettingsFileKinds, RootKeepsTheShopsOwnerAtASaveAndAtTheFirstStart) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const auto owner_of = [](const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
    return std::tuple(info.st_uid, info.st_gid, info.st_mode & 07777);
  };
  {
    SCOPED_TRACE("a save");
    PtyTerminal terminal;
    terminal.WriteFile("KM.CNF", OldFile(), 0640);
    ASSERT_EQ(chown((terminal.Folder() / "KM.CNF").c_str(), kShopUser, kShopGroup), 0);
    ASSERT_TRUE(StartKmconfig(terminal));
    ASSERT_TRUE(SaveWithF10(terminal));
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, SavedFile());
    EXPECT_EQ(owner_of(terminal.Folder() / "KM.CNF"),
              std::tuple(kShopUser, kShopGroup, mode_t{0640}));
  }
  {
    SCOPED_TRACE("the first start");
    PtyTerminal terminal;
    ASSERT_EQ(chown(terminal.Folder().c_str(), kShopUser, kShopGroup), 0);
    ASSERT_TRUE(StartKmconfig(terminal));
    // Written before the menu waits, with the folder's owner.
    const auto [user, group, mode] = owner_of(terminal.Folder() / "KM.CNF");
    EXPECT_EQ(user, kShopUser);
    EXPECT_EQ(group, kShopGroup);
    // Saved; KM is not started by root from the shop's folder.
    terminal.Type("<f10>");
    ASSERT_TRUE(terminal.WaitForScreenText("CANNOT START KM - OTHERS CAN CHANGE IT"));
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, FactoryDefaultFile());
    EXPECT_EQ(std::get<0>(owner_of(terminal.Folder() / "KM.CNF")), kShopUser);
  }
}

// A link a shop's user made to a file of root's is neither read nor saved
// through.
TEST(SettingsFileKinds, RootSavesNotThroughALinkAnotherUserMadeToRootsFile) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  PtyTerminal terminal;
  const fs::path secret = terminal.Folder().parent_path() / "secret";
  const std::string root_file = OldFile();  // a settings file, so that it loads
  terminal.WriteFile("../secret", root_file, 0600);
  fs::create_symlink(secret, terminal.Folder() / "KM.CNF");
  ASSERT_EQ(lchown((terminal.Folder() / "KM.CNF").c_str(), kShopUser, kShopGroup), 0);
  terminal.WriteStandInKm();
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY));
  ASSERT_TRUE(terminal.WaitForScreenText("CANNOT READ KM.CNF - LINK NOT FOLLOWED"));
  terminal.Type(" ");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForScreenText("SETTINGS NOT SAVED - LINK NOT FOLLOWED"));
  EXPECT_EQ(terminal.StandInRecord(), "") << "KM started without a saved file";
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("../secret", &file));
  EXPECT_EQ(file, root_file);
  EXPECT_TRUE(fs::is_symlink(terminal.Folder() / "KM.CNF"));
}

// A save killed half-way leaves its temporary file beside the link's
// target; the next start removes it there, and its save goes through the
// link again.
TEST(SettingsFileKinds, ASymbolicLinkIsSavedThroughToItsTarget) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  PtyTerminal terminal;
  const fs::path real = terminal.Folder().parent_path() / "real";
  fs::create_directory(real);
  terminal.WriteFile("../real/KM.CNF", OldFile());
  fs::create_symlink("../real/KM.CNF", terminal.Folder() / "KM.CNF");

  terminal.WriteStandInKm();
  const fs::path log = terminal.StandInFolder() / "strace.log";
  // The save's fchmod is the program's second, after the one that makes the
  // lock file: killed there, its file is written.
  ASSERT_TRUE(terminal.Run(kStrace, StraceArguments(log.string(), "fchmod:signal=SIGKILL:when=2")));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForExit().has_value()) << terminal.ScreenDump();
  ASSERT_TRUE(TraceEndsKilled(log));
  const auto trace = ReadTrace(log);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().name, "fchmod");
  EXPECT_NE(trace.back().call.find("/real/.KM.CNF.save-"), std::string::npos) << trace.back().call;
  EXPECT_EQ(LeftoverSaves(real).size(), 1u);
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("../real/KM.CNF", &file));
  EXPECT_EQ(file, OldFile());

  PtyTerminal again;
  ASSERT_TRUE(again.Run("/usr/bin/env", {"-C", terminal.Folder().string(), KMCONFIG_BINARY}));
  ASSERT_TRUE(WaitForMainMenu(again));
  EXPECT_TRUE(LeftoverSaves(real).empty()) << "a killed save's file outlived the next start";
  // The hand-over starts the first folder's stand-in KM, which records there.
  again.Type("<f10>");
  ASSERT_TRUE(again.WaitForExit().has_value()) << again.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << again.ScreenDump();

  const fs::path link = terminal.Folder() / "KM.CNF";
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../real/KM.CNF");
  ASSERT_TRUE(terminal.ReadFile("../real/KM.CNF", &file));
  EXPECT_EQ(file, SavedFile());
  EXPECT_TRUE(LeftoverSaves(real).empty());
  EXPECT_TRUE(LeftoverSaves(terminal.Folder()).empty());
}

// A file its owner cannot read (mode 0000, the shop's own) is written over
// by F10 and by `kmcnf defaults --force`: the new file is readable by its
// owner again, KM included, and keeps its owner.
TEST(SettingsFileKinds, AFileItsOwnerCouldNotReadIsReadableAfterItIsWrittenOver) {
  // As root, the case runs as the shop's user, whom a mode of 0000 keeps out.
  const bool as_shop = geteuid() == 0;
  const auto run_as_owner = [&](const std::vector<std::string>& command) {
    return as_shop ? AsShopUser(command) : command;
  };
  const struct {
    const char* name;
    std::function<::testing::AssertionResult(PtyTerminal&)> write_over;
  } cases[] = {
      {"F10",
       [&](PtyTerminal& terminal) {
         terminal.WriteStandInKm();
         const auto started = terminal.Run("/usr/bin/setpriv", run_as_owner({KMCONFIG_BINARY}));
         if (!started) return started;
         const auto told = terminal.WaitForScreenText("CANNOT READ KM.CNF - PERMISSION DENIED");
         if (!told) return told;
         terminal.Type(" ");
         const auto menu = WaitForMainMenu(terminal);
         if (!menu) return menu;
         terminal.Type("<f10>");
         if (!terminal.WaitForExit().has_value()) {
           return ::testing::AssertionFailure() << "still running\n" << terminal.ScreenDump();
         }
         return ::testing::AssertionSuccess();
       }},
      {"kmcnf defaults --force",
       [&](PtyTerminal& terminal) {
         const PipedResult got = RunWithoutTerminal(
             "/usr/bin/setpriv", run_as_owner({KMCNF_BINARY, "defaults", "--force"}),
             terminal.Folder());
         if (got.status.code == 0) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << Describe(got.status) << ": " << got.err;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal;
    const fs::path path = terminal.Folder() / "KM.CNF";
    terminal.WriteFile("KM.CNF", OldFile(), 0000);
    if (as_shop) {
      ASSERT_EQ(chown(terminal.Folder().c_str(), kShopUser, kShopGroup), 0);
      ASSERT_EQ(chown(path.c_str(), kShopUser, kShopGroup), 0);
    }
    ASSERT_TRUE(c.write_over(terminal));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, as_shop ? kShopUser : geteuid());
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, FactoryDefaultFile());
  }
}

TEST(SettingsFileKinds, AFifoOrAFolderIsToldUnusableAndNeverBlocksOrIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> still_there;
    const char* load_notice;
    const char* save_notice;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
       [](const fs::path& path) { return fs::is_fifo(path); },
       "KM.CNF IS NOT A FILE - CANNOT BE USED", "SETTINGS NOT SAVED - KM.CNF IS NOT A FILE"},
      {"a folder",
       [](const fs::path& path) {
         fs::create_directory(path);
         std::ofstream(path / "inside") << "keep";
       },
       [](const fs::path& path) { return fs::is_directory(path) && fs::exists(path / "inside"); },
       "KM.CNF IS A DIRECTORY - CANNOT BE USED", "SETTINGS NOT SAVED - KM.CNF IS A DIRECTORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal;
    const fs::path path = terminal.Folder() / "KM.CNF";
    c.make(path);
    terminal.WriteStandInKm();
    ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY));
    ASSERT_TRUE(terminal.WaitForScreenText(c.load_notice));
    terminal.Type(" ");
    ASSERT_TRUE(WaitForMainMenu(terminal));

    // The run goes on with the factory defaults in memory.
    terminal.Type("c");
    ASSERT_TRUE(terminal.WaitForText(8, 54, "Sale Cat #1"));
    terminal.Type("<f1>");
    ASSERT_TRUE(WaitForMainMenu(terminal));

    terminal.Type("<f10>");
    ASSERT_TRUE(terminal.WaitForScreenText(c.save_notice));
    EXPECT_EQ(terminal.StandInRecord(), "") << "KM started without a saved file";
    terminal.Type(" ");
    EXPECT_TRUE(WaitForMainMenu(terminal));
    EXPECT_TRUE(c.still_there(path));
    EXPECT_TRUE(LeftoverSaves(terminal.Folder()).empty());
  }
}

// The most a process that read a 2 GB file whole would have needed: a
// little address space beside its own (ulimit -v, in kB).
constexpr const char* kAddressLimit = "512000";

// The peak of the process's resident memory (VmHWM), in kB; nullopt when it
// cannot be read.
std::optional<long> PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// A file of 2 GB whose first line is the signature and whose second never
// ends (a sparse file: no disk used) is read as far as 1 MiB: kmconfig runs
// with the defaults and says so, kmcnf refuses it, and neither needs more
// memory than a small file does. Only a save changes the file.
TEST(SettingsFileKinds, ATwoGigabyteFileIsCutAtTheLimitByBothPrograms) {
  PtyTerminal terminal;
  const fs::path path = terminal.Folder() / "KM.CNF";
  constexpr off_t kTwoGigabytes = off_t{2} << 30;
  terminal.WriteFile("KM.CNF", "KOVA-MAXI 2.8\r\n");
  ASSERT_EQ(truncate(path.c_str(), kTwoGigabytes), 0);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves terabytes of address space: no limit can be set,
  // and the peak memory below is the check.
  const std::string limit = "true";
#else
  const std::string limit = std::string("ulimit -v ") + kAddressLimit;
#endif
  const std::string limited = limit + " && exec \"$0\" \"$@\"";

  terminal.WriteStandInKm();
  ASSERT_TRUE(terminal.Run("/bin/sh", {"-c", limited, KMCONFIG_BINARY}));
  ASSERT_TRUE(terminal.WaitForScreenText("KM.CNF TOO LARGE - " + std::to_string(SlotCount()) +
                                         " DEFAULTS USED"));
  ASSERT_TRUE(terminal.Running()) << terminal.ScreenDump();
  const std::optional<long> peak = PeakMemoryKb(terminal.Pid());
  ASSERT_TRUE(peak.has_value());
  std::cout << "kmconfig's peak memory with a 2 GB KM.CNF: " << *peak << " kB\n";
  EXPECT_LT(*peak, 256 * 1024) << "more memory than a settings file needs";
  terminal.Type(" ");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kTwoGigabytes)) << "changed before a save";

  // kmcnf, under the same limit, agrees that this is no settings file.
  const PipedResult got = RunWithoutTerminal(
      "/bin/sh", {"-c", limited, KMCNF_BINARY, "get", "copies"}, terminal.Folder());
  ASSERT_TRUE(got.finished);
  EXPECT_EQ(got.status.code, 1) << got.err;
  EXPECT_NE(got.err.find("KM.CNF: not a settings file"), std::string::npos) << got.err;
  EXPECT_NE(got.err.find("do not end within 1 MiB"), std::string::npos) << got.err;

  ASSERT_TRUE(SaveWithF10(terminal));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
}

}  // namespace
}  // namespace km::e2e
