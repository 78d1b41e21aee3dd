// kmcnf as cron jobs, ssh loops and configuration tools run it: many at once,
// as root on a shop's files, on a file far too large, with a disk that fails
// after the rename, and with a hostile document on its standard input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/strace_run.h"
#include "kmcnf/number_words.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;

// kmcnf under strace. A sanitizer build's leak check cannot work under
// ptrace and would fail the run at its end; every other case checks leaks.
PipedResult Traced(const PtyTerminal& terminal, const std::vector<std::string>& strace_args) {
  std::vector<std::string> args = {"ASAN_OPTIONS=detect_leaks=0", kStrace};
  args.insert(args.end(), strace_args.begin(), strace_args.end());
  return RunWithoutTerminal("/usr/bin/env", args, terminal.Folder());
}

PipedResult Shell(const PtyTerminal& terminal, const std::string& script) {
  // The script names kmcnf as "$0".
  return RunWithoutTerminal("/bin/sh", {"-c", script, KMCNF_BINARY}, terminal.Folder(),
                            std::chrono::seconds(60));
}

// Twenty changes of twenty settings started at once, with no --wait: each
// waits for the others' few milliseconds, and every one lands.
TEST(KmcnfAutomation, TwentyParallelChangesAllLand) {
  PtyTerminal terminal;
  // Categories 1 to 11 and terms 1 to 9: twenty settings.
  std::vector<std::string> names;
  for (int k = 1; k <= 11; ++k) names.push_back("category-" + std::to_string(k));
  for (int k = 1; k <= 9; ++k) names.push_back("terms-" + std::to_string(k));
  constexpr int kRounds = 10;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    terminal.WriteFile("KM.CNF", FactoryDefaultFile());
    std::string script;
    std::map<int, std::string> expected;
    for (size_t k = 0; k < names.size(); ++k) {
      // Capitals, as the terms are stored.
      const std::string value = "R" + std::to_string(round) + " N" + std::to_string(k + 1);
      script += "(\"$0\" set '" + names[k] + "=" + value + "' >out." + std::to_string(k) +
                " 2>&1; echo $? >status." + std::to_string(k) + ") &\n";
      expected[k < 11 ? static_cast<int>(k) + 1 : 18 + static_cast<int>(k) - 11] = value;
    }
    script += "wait\n";
    const auto started = std::chrono::steady_clock::now();
    const PipedResult run = Shell(terminal, script);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::cout << "round " << round << ": 20 changes in " << took.count() << " ms\n";
    ASSERT_TRUE(run.finished);
    for (size_t k = 0; k < names.size(); ++k) {
      std::string status;
      std::string out;
      ASSERT_TRUE(terminal.ReadFile("status." + std::to_string(k), &status));
      ASSERT_TRUE(terminal.ReadFile("out." + std::to_string(k), &out));
      EXPECT_EQ(status, "0\n") << names[k] << ": " << out;
    }
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, SettingsFileWith(expected));
    EXPECT_TRUE(LeftoverSaves(terminal.Folder()).empty());
  }
}

// As root on the shop's file: the owner, group and mode stay the shop's.
// Root's change, and the old file it keeps with --backup, both stay the
// shop's, with the file's mode.
TEST(KmcnfAutomation, RootLeavesTheShopsFileAndItsBackupTheShops) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile(), 0640);
  const fs::path file = terminal.Folder() / "KM.CNF";
  ASSERT_EQ(chown(file.c_str(), kShopUser, kShopGroup), 0);
  const PipedResult set = RunWithoutTerminal(
      KMCNF_BINARY, {"-f", file.string(), "set", "--backup", "--json", "tax-rate=.0625"},
      terminal.Folder());
  ASSERT_EQ(set.status.code, 0) << set.err;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(set.out, found, std::regex(R"re("backup_file": "([^"]+)")re")))
      << set.out;
  const fs::path backup = found[1].str();
  EXPECT_EQ(backup.parent_path(), terminal.Folder());
  EXPECT_TRUE(std::regex_match(
      backup.filename().string(),
      std::regex(R"(KM\.CNF\.[0-9]+\.[0-9]{4}-[0-9]{2}-[0-9]{2}@[0-9]{2}:[0-9]{2}:[0-9]{2}~)")))
      << backup;
  std::string kept;
  ASSERT_TRUE(terminal.ReadFile(backup.filename().string(), &kept));
  EXPECT_EQ(kept, FactoryDefaultFile());
  for (const fs::path& owned : {file, backup}) {
    SCOPED_TRACE(owned.string());
    struct stat info {};
    ASSERT_EQ(stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kShopUser);
    EXPECT_EQ(info.st_gid, kShopGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

// A user who may write in the folder but can keep neither the file's owner
// nor its group writes nothing: the file would no longer be its owner's.
TEST(KmcnfAutomation, AUserWhoCanKeepNeitherOwnerNorGroupWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to make files of several users";
  PtyTerminal terminal;
  ASSERT_EQ(chmod(terminal.Folder().c_str(), 0777), 0);
  terminal.WriteFile("KM.CNF", FactoryDefaultFile(), 0666);
  const fs::path file = terminal.Folder() / "KM.CNF";
  constexpr uid_t kDaemon = 1;  // Debian's daemon:daemon, not the shop's
  ASSERT_EQ(chown(file.c_str(), kDaemon, kDaemon), 0);
  const PipedResult set = RunWithoutTerminal(
      "/usr/bin/setpriv", AsShopUser({KMCNF_BINARY, "set", "copies=2"}), terminal.Folder());
  EXPECT_EQ(set.status.code, 1);
  EXPECT_EQ(set.err,
            "kmcnf: KM.CNF: not written: neither its owner nor its group can be kept, which only "
            "root may give away; the file is as it was\n");
  std::string bytes;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &bytes));
  EXPECT_EQ(bytes, FactoryDefaultFile());
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kDaemon);
  EXPECT_TRUE(LeftoverSaves(terminal.Folder()).empty());
}

// The bytes a traced kmcnf read from the file named `name`.
long BytesRead(const fs::path& log, const std::string& name) {
  std::ifstream in(log);
  long total = 0;
  const std::regex read(R"(read\([0-9]+<([^>]*)>, .* = ([0-9]+)$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, read) && match[1].str().ends_with("/" + name)) {
      total += std::stol(match[2].str());
    }
  }
  return total;
}

// A settings file is read only as far as a settings file goes: of a 2 GB
// file, about 1 MiB.
TEST(KmcnfAutomation, OfATwoGigabyteFileGetReadsNoMoreThanASettingsFileHolds) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  PtyTerminal terminal;
  const fs::path file = terminal.Folder() / "KM.CNF";
  {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);  // sparse: no disk used
    close(fd);
  }
  const fs::path log = terminal.StandInFolder() / "strace.log";
  const auto started = std::chrono::steady_clock::now();
  const PipedResult got = Traced(terminal, {"-qq", "-y", "-o", log.string(), "-e", "trace=read",
                                            KMCNF_BINARY, "get", "copies"});
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::cout << "get on a 2 GB file, under strace: " << took.count() << " ms\n";
  ASSERT_TRUE(got.finished);
  EXPECT_EQ(got.status.code, 1);
  EXPECT_EQ(got.err, "kmcnf: KM.CNF: not a settings file: its " + CardinalWords(1 + SlotCount()) +
                         " lines do not end within 1 MiB; left as it is\n");
  const long read = BytesRead(log, "KM.CNF");
  EXPECT_GT(read, 0);
  EXPECT_LE(read, (1 << 20) + 1);
}

// The rename went through but the folder could not be put on disk: the
// change was made, and the message says so and what is not yet certain.
TEST(KmcnfAutomation, AChangeWhoseFolderCannotBeSyncedIsReportedAsMade) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  // The second fsync is the folder's, after the rename.
  const PipedResult set = Traced(
      terminal, {"-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                 "inject=fsync:error=EIO:when=2", KMCNF_BINARY, "set", "--json", "copies=2"});
  EXPECT_EQ(set.status.code, 1);
  const std::string message =
      "KM.CNF: changed, but not yet safe from a power cut: its folder could not be put on disk: "
      "input/output error";
  EXPECT_EQ(set.err, "kmcnf: " + message + "\n");
  EXPECT_NE(set.out.find("\"changed\": true"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("\"kind\": \"failed\""), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("\"copies\": {\n      \"old\": \"1\",\n      \"new\": \"2\""),
            std::string::npos)
      << set.out;
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{17, "2"}}));
}

// A heading holding a request for the terminal's title, through a real pipe:
// no ESC and no BEL reach the administrator's terminal.
TEST(KmcnfAutomation, AHostileDocumentOnStandardInputDrivesNoTerminal) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  const PipedResult imported =
      Shell(terminal, "echo '{\"heading-1\":\"\\u001b]0;owned\\u0007\"}' | \"$0\" import -");
  EXPECT_EQ(imported.status.code, 1);
  EXPECT_EQ((imported.out + imported.err).find_first_of("\x1b\x07"), std::string::npos)
      << imported.err;
  EXPECT_NE(imported.err.find("refused heading-1='\\x1B]0;owned\\x07'"), std::string::npos)
      << imported.err;
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
}

}  // namespace
}  // namespace km::e2e
