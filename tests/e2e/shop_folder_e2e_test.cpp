// Root in a folder that a shop's user owns, and the shop's user trying to
// take advantage of it: nothing found there runs, is read or is written as
// root unless root could have written it itself, and only those who may write
// the settings hold their lock. The shop's user is Debian's nobody:nogroup,
// another tenant daemon:daemon.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/strace_run.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kTenant = 1;  // Debian's daemon:daemon, another shop

void MakeFolder(const fs::path& path, uid_t owner, mode_t mode = 0755) {
  fs::create_directories(path);
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void MakeLink(const std::string& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), owner, owner), 0) << link;
}

void WriteAs(const fs::path& file, const std::string& bytes, uid_t owner, mode_t mode = 0644) {
  testing::WriteBytes(file, bytes);
  ASSERT_EQ(chown(file.c_str(), owner, owner), 0) << file;
  ASSERT_EQ(chmod(file.c_str(), mode), 0) << file;
}

// The names in `folder`.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// kmcnf as root in `folder`.
PipedResult Kmcnf(const fs::path& folder, const std::vector<std::string>& args) {
  return RunWithoutTerminal(KMCNF_BINARY, args, folder);
}

// A KM of the shop's user's own making, as in its folder: it notes who ran it.
void PlantKm(const PtyTerminal& terminal) {
  terminal.WriteScript("KM", "id -u > ran-as\n");
  ASSERT_EQ(chown((terminal.Folder() / "KM").c_str(), kShopUser, kShopGroup), 0);
}

// Root's F10 saves and R resets, and then the run ends without starting the
// shop's KM, saying why, with a failure.
TEST(RootInAShopsFolder, RootStartsNoKmOfTheShopsUserAfterF10OrReset) {
  if (geteuid() != 0) GTEST_SKIP() << "the case is root's";
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "R" : "F10");
    PtyTerminal terminal;
    terminal.WriteFile("KM.CNF", SettingsFileWith({{1, "Own Cat"}}));
    PlantKm(terminal);
    ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY));
    ASSERT_TRUE(WaitForMainMenu(terminal));
    if (reset) {
      terminal.Type("r");
      ASSERT_TRUE(terminal.WaitForScreenText("ALL SETTINGS HAVE BEEN RESET"));
      terminal.Type(" ");
    } else {
      terminal.Type("<f10>");
    }
    ASSERT_TRUE(terminal.WaitForScreenText("CANNOT START KM - OTHERS CAN CHANGE IT"));
    EXPECT_EQ(terminal.FileExists("KM.CNF"), !reset);
    if (!reset) {
      std::string file;
      ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
      EXPECT_EQ(file, SettingsFileWith({{1, "Own Cat"}}));
    }
    terminal.Type(" ");
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
    EXPECT_TRUE(status->exited) << Describe(*status);
    EXPECT_EQ(status->code, 1);
    EXPECT_FALSE(terminal.FileExists("ran-as")) << "root ran the shop's KM";
  }
}

// The shop's user turns the folder of root's path into a link: to another
// tenant's folder, or to a folder of root's where --create would make a file.
// Refused, and nothing is made or changed there.
TEST(RootInAShopsFolder, KmcnfFollowsNoFolderLinkIntoAnotherTenantsOrRootsFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  MakeFolder(top / "home/shop", kShopUser);
  MakeFolder(top / "home/other", kTenant);
  WriteAs(top / "home/other/KM.CNF", FactoryDefaultFile(), kTenant);
  MakeFolder(top / "etc", 0);
  const struct {
    const char* name;
    std::string target;
    std::vector<std::string> args;
  } cases[] = {
      {"another tenant's folder", (top / "home/other").string(), {"set", "tax-rate=.01"}},
      {"another tenant's, relative", "../other", {"set", "tax-rate=.01"}},
      {"a folder of root's", (top / "etc").string(), {"set", "--create", "tax-rate=.01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(top / "home/shop/kova");
    MakeLink(c.target, top / "home/shop/kova", kShopUser);
    std::vector<std::string> args = {"-f", "home/shop/kova/KM.CNF"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const PipedResult run = Kmcnf(top, args);
    EXPECT_EQ(run.status.code, 1) << run.err;
    EXPECT_NE(run.err.find("not followed"), std::string::npos) << run.err;
    std::string other;
    ASSERT_TRUE(terminal.ReadFile("home/other/KM.CNF", &other));
    EXPECT_EQ(other, FactoryDefaultFile());
    EXPECT_TRUE(fs::is_empty(top / "etc"));
    EXPECT_EQ(NamesIn(top / "home/other"), std::vector<std::string>{"KM.CNF"})
        << "something was made in the other tenant's folder";
  }
}

// While root changes the settings again and again, the shop's user swaps its
// folder with a link to another tenant's (renameat2 RENAME_EXCHANGE) as fast
// as it can. Each change works in the folder it first found, or is refused
// when that was the link: the other tenant's folder is never touched.
TEST(RootInAShopsFolder, AFolderSwappedWhileRootWritesChangesNothingOutsideTheOneFound) {
  if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  MakeFolder(top / "home/shop", kShopUser);
  MakeFolder(top / "home/shop/kova", kShopUser);
  WriteAs(top / "home/shop/kova/KM.CNF", FactoryDefaultFile(), kShopUser);
  MakeFolder(top / "home/other", kTenant);
  MakeFolder(top / "home/other/kova", kTenant);
  WriteAs(top / "home/other/kova/KM.CNF", FactoryDefaultFile(), kTenant);
  MakeLink((top / "home/other/kova").string(), top / "home/shop/swap", kShopUser);

  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const std::string kova = (top / "home/shop/kova").string();
    const std::string swap = (top / "home/shop/swap").string();
    while (!done) {
      if (renameat2(AT_FDCWD, kova.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) {
        ++swaps;
      }
    }
  });
  constexpr int kChanges = 200;
  int written = 0;
  for (int i = 0; i < kChanges; ++i) {
    const PipedResult run =
        Kmcnf(top, {"-f", "home/shop/kova/KM.CNF", "set", "copies=" + std::to_string(1 + i % 9),
                    "tax-rate=.0" + std::to_string(i % 10)});
    if (run.status.code == 0) ++written;
  }
  done = true;
  swapper.join();

  std::cout << kChanges << " changes during " << swaps << " swaps: " << written << " written\n";
  EXPECT_GT(written, 0);  // the case did change settings in the shop's folder
  std::string other;
  ASSERT_TRUE(terminal.ReadFile("home/other/kova/KM.CNF", &other));
  EXPECT_EQ(other, FactoryDefaultFile());
  EXPECT_EQ(NamesIn(top / "home/other/kova"), std::vector<std::string>{"KM.CNF"})
      << "something was left in the other tenant's folder";
  // Whichever name the shop's folder has now, nothing was left in it either.
  for (const char* name : {"home/shop/kova", "home/shop/swap"}) {
    if (fs::is_symlink(top / name)) continue;
    EXPECT_TRUE(LeftoverSaves(top / name).empty()) << name;
  }
}

// The shop's user links KM.CNF, or a document to import, to a file only root
// may read: root reads nothing of it, and says why.
TEST(RootInAShopsFolder, RootReadsNothingThroughTheShopsLinkToARootOnlyFile) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  const std::string secret =
      "root:$6$Qx9secret$AbCdEf:19000:0:99999:7:::\ndaemon:*:19000:0:99999:7:::\n";
  WriteAs(top.parent_path() / "shadow", secret, 0, 0600);
  MakeFolder(top / "shop", kShopUser);
  MakeLink((top.parent_path() / "shadow").string(), top / "shop/KM.CNF", kShopUser);
  MakeLink((top.parent_path() / "shadow").string(), top / "shop/doc.json", kShopUser);
  terminal.WriteFile("own.cnf", FactoryDefaultFile());
  const std::vector<std::string> commands[] = {
      {"-f", "shop/KM.CNF", "check"},
      {"-f", "shop/KM.CNF", "get", "copies"},
      {"-f", "shop/KM.CNF", "show"},
      {"-f", "shop/KM.CNF", "show", "--json"},
      {"-f", "shop/KM.CNF", "diff", "own.cnf"},
      {"-f", "own.cnf", "diff", "shop/KM.CNF"},
      {"-f", "own.cnf", "import", "shop/doc.json"},
  };
  // What a read would give away: its words, and the lengths of its lines
  // that check would count.
  const std::vector<std::string> telling = {"Qx9secret", "daemon",
                                            std::to_string(secret.find('\n')),
                                            std::to_string(secret.size() - secret.find('\n') - 2)};
  for (const auto& args : commands) {
    std::string command;
    for (const std::string& arg : args) command += arg + " ";
    SCOPED_TRACE(command);
    const PipedResult run = Kmcnf(top, args);
    EXPECT_TRUE(run.status.exited) << Describe(run.status);
    EXPECT_NE(run.status.code, 0) << run.out << run.err;  // diff says 2, as diff(1) does
    for (const std::string& word : telling) {
      EXPECT_EQ((run.out + run.err).find(word), std::string::npos)
          << word << ": " << run.out << run.err;
    }
    EXPECT_NE((run.out + run.err).find("not followed"), std::string::npos) << run.out << run.err;
  }
  std::string own;
  ASSERT_TRUE(terminal.ReadFile("own.cnf", &own));
  EXPECT_EQ(own, FactoryDefaultFile());
}

// What a reader holds: a descriptor and the locks it could take on it.
struct ReaderHold {
  std::string name;
  bool opened = false;
  int locks = 0;
};

// A user who may only read the settings takes every lock it can on every
// file it can open: flock, shared and exclusive, and OFD read locks over
// the whole file. Root's kmcnf and kmconfig go on as if it were not there.
TEST(RootInAShopsFolder, AReadersLocksHoldNoWriterUp) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to read as another user";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  // The reader finds the folder by its path.
  ASSERT_EQ(chmod(top.parent_path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  terminal.WriteFile("KM.CNF", FactoryDefaultFile(), 0644);
  // The lock file as a first change leaves it.
  ASSERT_EQ(Kmcnf(top, {"set", "copies=2"}).status.code, 0);
  ASSERT_TRUE(terminal.FileExists(".KM.CNF.lock"));

  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    close(ready[0]);
    close(finish[1]);
    if (setgroups(0, nullptr) != 0 || setgid(kShopGroup) != 0 || setuid(kShopUser) != 0) _exit(2);
    std::string report;
    std::vector<int> held;
    for (const char* name : {".", "KM.CNF", ".KM.CNF.lock"}) {
      const int fd = open((top / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      int locks = 0;
      if (fd >= 0) {
        held.push_back(fd);
        // A second open file for the second flock, so that both are held.
        const int again = open((top / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        held.push_back(again);
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) ++locks;
        struct flock range {};
        range.l_type = F_RDLCK;
        range.l_whence = SEEK_SET;  // from byte 0 to the end of any file
        if (fcntl(again, F_OFD_SETLK, &range) == 0) ++locks;
      }
      report += std::string(name) + " " + (fd >= 0 ? "opened" : "refused") + " " +
                std::to_string(locks) + "\n";
    }
    (void)!write(ready[1], report.data(), report.size());
    close(ready[1]);
    char byte = 0;
    (void)!read(finish[0], &byte, 1);  // until the writers are done
    _exit(0);
  }
  close(ready[1]);
  close(finish[0]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = read(ready[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  close(ready[0]);
  // Every lock it could take on the folder and the settings file, and the
  // lock file it could not even open.
  EXPECT_EQ(report, ". opened 2\nKM.CNF opened 2\n.KM.CNF.lock refused 0\n");

  const PipedResult change = Kmcnf(top, {"set", "tax-rate=.07"});
  EXPECT_EQ(change.status.code, 0) << change.err;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForExit().has_value()) << terminal.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("started"), "yes");
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{17, "2"}, {44, ".07"}}));

  close(finish[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The shop's kmconfig, run as the shop's user.
::testing::AssertionResult RunAsShop(PtyTerminal& terminal) {
  return terminal.Run("/usr/bin/setpriv", AsShopUser({KMCONFIG_BINARY}));
}

// From the main menu: renames sales category 1 to "Sale Cat #X".
::testing::AssertionResult EditCategoryOne(PtyTerminal& terminal) {
  terminal.Type("c");
  auto step = terminal.WaitForText(8, 54, "Sale Cat #1");
  if (!step) return step;
  terminal.Type("<bs>X<f1>");
  return WaitForMainMenu(terminal);
}

// A kmconfig that cannot lock (its user may not open the lock file) says so
// first and goes on; a change root makes meanwhile is not undone by F10,
// which tells of it with the edits kept, and a second F10 saves over it.
TEST(RootInAShopsFolder, AKmconfigThatCannotLockKeepsAnotherWritersChangeUntilToldTwice) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to run kmconfig as another user";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  MakeFolder(top, kShopUser);
  WriteAs(top / "KM.CNF", FactoryDefaultFile(), kShopUser);
  WriteAs(top / ".KM.CNF.lock", "", kShopUser, 0);  // the shop's user took its own rights away
  terminal.WriteScript("KM", "echo started > km-ran\n");
  ASSERT_EQ(chown((top / "KM").c_str(), kShopUser, kShopGroup), 0);

  ASSERT_TRUE(RunAsShop(terminal));
  ASSERT_TRUE(terminal.WaitForScreenText("KM.CNF NOT LOCKED - PERMISSION DENIED"));
  terminal.Type(" ");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  ASSERT_TRUE(EditCategoryOne(terminal));
  // Root may open any lock file: its change goes ahead.
  const PipedResult change = Kmcnf(top, {"set", "tax-rate=.09"});
  ASSERT_EQ(change.status.code, 0) << change.err;
  const std::string changed = SettingsFileWith({{44, ".09"}});

  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForScreenText("KM.CNF CHANGED ELSEWHERE - F10 AGAIN SAVES"));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, changed);
  EXPECT_FALSE(terminal.FileExists("km-ran"));
  terminal.Type(" ");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("c");
  EXPECT_TRUE(terminal.WaitForText(8, 54, "Sale Cat #X")) << "the edit was lost";
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  EXPECT_TRUE(terminal.FileExists("km-ran"));
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Sale Cat #X"}}));
}

// In a folder its owner may write in but not list (mode 0311), the owner's
// kmconfig holds its lock all the same: root's change is refused while it
// runs, and its F10 saves.
TEST(RootInAShopsFolder, AKmconfigInAFolderItsOwnerCannotListHoldsItsLock) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to run kmconfig as another user";
  PtyTerminal terminal;
  const fs::path& top = terminal.Folder();
  MakeFolder(top, kShopUser);
  WriteAs(top / "KM.CNF", FactoryDefaultFile(), kShopUser);
  terminal.WriteScript("KM", "echo started > km-ran\n");
  ASSERT_EQ(chown((top / "KM").c_str(), kShopUser, kShopGroup), 0);
  ASSERT_EQ(chmod(top.c_str(), 0311), 0);

  ASSERT_TRUE(RunAsShop(terminal));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  const PipedResult change = Kmcnf(top, {"set", "tax-rate=.09"});
  EXPECT_EQ(change.status.code, 1);
  EXPECT_EQ(change.err,
            "kmcnf: KM.CNF: kmconfig is editing these settings; nothing written (--wait SECONDS "
            "waits for it)\n");
  ASSERT_TRUE(EditCategoryOne(terminal));
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  EXPECT_TRUE(terminal.FileExists("km-ran"));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Sale Cat #X"}}));
}

}  // namespace
}  // namespace km::e2e
