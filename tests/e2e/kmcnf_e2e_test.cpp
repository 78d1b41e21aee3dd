// kmcnf beside kmconfig, both built programs: kmconfig on a pseudo-terminal
// holds the settings of its folder until it hands over to KM, and a value
// kmcnf sets is the value kmconfig shows and saves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/strace_run.h"

namespace km::e2e {
namespace {

PipedResult Kmcnf(const PtyTerminal& terminal, const std::vector<std::string>& args) {
  return RunWithoutTerminal(KMCNF_BINARY, args, terminal.Folder());
}

// Waits until the file `name` of the terminal's folder holds something.
std::string WaitForFile(const PtyTerminal& terminal, const std::string& name) {
  std::string bytes;
  for (int tries = 0; tries < 400 && !(terminal.ReadFile(name, &bytes) && !bytes.empty());
       ++tries) {
    usleep(50 * 1000);
  }
  return bytes;
}

TEST(KmcnfBesideKmconfig, RefusedWhileKmconfigRunsFreeOnceItHandsOverToKm) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  // KM itself tries kmcnf: the lock must not have passed on to it.
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.WriteScript(
      "KM", std::string(KMCNF_BINARY) + " set copies=3 >kmcnf.out 2>&1; echo $? >kmcnf.status\n");

  const PipedResult refused = Kmcnf(terminal, {"set", "copies=2"});
  ASSERT_TRUE(refused.finished);
  EXPECT_EQ(refused.status.code, 1) << refused.err;
  EXPECT_EQ(refused.err,
            "kmcnf: KM.CNF: kmconfig is editing these settings; nothing written (--wait "
            "SECONDS waits for it)\n");
  EXPECT_EQ(Kmcnf(terminal, {"get", "copies"}).out, "1\n");  // reading is free

  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("kmcnf.status", &file));
  EXPECT_EQ(file, "0\n");
  ASSERT_TRUE(terminal.ReadFile("kmcnf.out", &file));
  EXPECT_EQ(file, "copies: 1 -> 3\n");
  EXPECT_EQ(Kmcnf(terminal, {"set", "copies=2"}).out, "copies: 3 -> 2\n");
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{17, "2"}}));
}

TEST(KmcnfBesideKmconfig, AWaitingChangeGoesAheadOnceKmconfigLeaves) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  // In the background: waits up to 20 s for kmconfig.
  terminal.WriteScript(
      "later", std::string(KMCNF_BINARY) + " set --wait 20 tax-rate=.07 >later.out 2>&1 &\n");
  const PipedResult started =
      RunWithoutTerminal((terminal.Folder() / "later").string(), {}, terminal.Folder());
  ASSERT_EQ(started.status.code, 0);
  terminal.Pause(std::chrono::milliseconds(300));
  std::string out;
  EXPECT_FALSE(terminal.ReadFile("later.out", &out) && !out.empty()) << out;
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  // kmconfig has ended: wait for the file itself.
  EXPECT_EQ(WaitForFile(terminal, "later.out"), "tax-rate: .05 -> .07\n");
}

// A dry run predicts what its change would meet: while kmconfig runs it is
// refused as the change is, and with --wait it waits for kmconfig to hand
// over, and then tells what the change would do, writing nothing.
TEST(KmcnfBesideKmconfig, ADryRunMeetsKmconfigAsItsChangeWould) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  ASSERT_TRUE(StartKmconfig(terminal));
  const PipedResult refused = Kmcnf(terminal, {"set", "--dry-run", "copies=2"});
  EXPECT_EQ(refused.status.code, 1) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "kmcnf: KM.CNF: kmconfig is editing these settings; nothing written (--wait "
            "SECONDS waits for it)\n");

  terminal.WriteScript("later", "(" + std::string(KMCNF_BINARY) +
                                    " set --dry-run --wait 20 copies=2; echo $? >later.status) "
                                    ">later.out 2>&1 &\n");
  ASSERT_EQ(
      RunWithoutTerminal((terminal.Folder() / "later").string(), {}, terminal.Folder()).status.code,
      0);
  terminal.Pause(std::chrono::milliseconds(300));
  EXPECT_FALSE(terminal.FileExists("later.status")) << "the dry run did not wait for kmconfig";
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForExit().has_value()) << terminal.ScreenDump();
  EXPECT_EQ(WaitForFile(terminal, "later.status"), "0\n");
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("later.out", &file));
  EXPECT_EQ(file, "copies: 1 -> 2\n");
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
}

// kmconfig runs in a folder whose KM.CNF has been deleted meanwhile; kmcnf
// defaults starts and waits for it. kmconfig's F10 tells of the deletion,
// the next F10 saves, and that save stands: whether a file is there is
// decided once kmcnf holds the lock, and one is.
TEST(KmcnfBesideKmconfig, DefaultsWaitingForKmconfigLeaveItsSaveAlone) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", SettingsFileWith({{1, "Shop One"}}));
  ASSERT_TRUE(StartKmconfig(terminal));
  ASSERT_EQ(unlink((terminal.Folder() / "KM.CNF").c_str()), 0);
  // In the background, its output away from the pipes the run waits on.
  terminal.WriteScript("later",
                       "(" + std::string(KMCNF_BINARY) +
                           " defaults --wait 30; echo $? >later.status) >later.out 2>&1 &\n");
  ASSERT_EQ(
      RunWithoutTerminal((terminal.Folder() / "later").string(), {}, terminal.Folder()).status.code,
      0);
  terminal.Pause(std::chrono::milliseconds(300));
  EXPECT_FALSE(terminal.FileExists("later.status")) << "kmcnf did not wait for kmconfig";
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForScreenText("KM.CNF CHANGED ELSEWHERE - F10 AGAIN SAVES"));
  terminal.Type(" ");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForExit().has_value()) << terminal.ScreenDump();
  EXPECT_EQ(WaitForFile(terminal, "later.status"), "1\n");
  std::string out;
  ASSERT_TRUE(terminal.ReadFile("later.out", &out));
  EXPECT_EQ(
      out,
      "kmcnf: KM.CNF exists; nothing written (--force replaces it with the factory defaults)\n");
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Shop One"}}));
}

// Only kmconfig is named as kmconfig: a change that holds the settings a
// little longer (its syncs slowed down) is waited for without --wait, and
// both changes land.
TEST(KmcnfBesideKmconfig, AnotherChangeIsWaitedForAndNotTakenForKmconfig) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  terminal.WriteScript(
      "slow",
      // No leak check under ptrace in a sanitizer build: it cannot work there.
      "(ASAN_OPTIONS=detect_leaks=0 " + std::string(kStrace) +
          " -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1500000 " +
          KMCNF_BINARY + " set copies=2; echo $? >slow.status) >slow.out 2>&1 &\n");
  ASSERT_EQ(
      RunWithoutTerminal((terminal.Folder() / "slow").string(), {}, terminal.Folder()).status.code,
      0);
  // Once the slow change holds the lock, its temporary file is there.
  for (int tries = 0; tries < 200 && LeftoverSaves(terminal.Folder()).empty(); ++tries) {
    usleep(10 * 1000);
  }
  ASSERT_FALSE(LeftoverSaves(terminal.Folder()).empty()) << "the slow change never ran";
  const PipedResult waited = Kmcnf(terminal, {"set", "tax-rate=.07"});
  EXPECT_EQ(waited.status.code, 0) << waited.err;
  EXPECT_EQ(waited.out, "tax-rate: .05 -> .07\n");
  EXPECT_EQ(WaitForFile(terminal, "slow.status"), "0\n");
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{17, "2"}, {44, ".07"}}));
}

TEST(KmcnfBesideKmconfig, ASecondKmconfigInTheFolderIsToldAndTouchesNothing) {
  PtyTerminal first;
  first.WriteFile("KM.CNF", SettingsFileWith({{1, "Shop One"}}));
  ASSERT_TRUE(StartKmconfig(first));

  PtyTerminal second;
  ASSERT_TRUE(second.Run("/usr/bin/env", {"-C", first.Folder().string(), KMCONFIG_BINARY}));
  ASSERT_TRUE(second.WaitForScreenText("SETTINGS ARE BEING EDITED ELSEWHERE"));
  second.Type("x");
  const auto status = second.WaitForExit();
  ASSERT_TRUE(status.has_value()) << second.ScreenDump();
  EXPECT_EQ(status->code, 1) << Describe(*status);
  EXPECT_EQ(first.StandInRecord(), "");  // no KM started
  std::string file;
  ASSERT_TRUE(first.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Shop One"}}));
  EXPECT_TRUE(first.Running());
}

TEST(KmcnfBesideKmconfig, AValueSetFromAScriptIsShownAndKeptBySavingOnTheScreens) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  const PipedResult set = Kmcnf(terminal, {"set", "category-1=Caf\u00e9 Items", "tax-rate=.0625"});
  ASSERT_EQ(set.status.code, 0) << set.err;

  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("C");
  ASSERT_TRUE(terminal.WaitForText(8, 54, "Caf\u00e9 Items"));
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  std::vector<std::string> lines;
  ASSERT_TRUE(SaveAndReadSettings(terminal, &lines));
  EXPECT_EQ(lines[1], "Caf\x82 Items");
  EXPECT_EQ(lines[44], ".0625");
  EXPECT_EQ(RunWithoutTerminal(KMCNF_BINARY, {"check"}, terminal.Folder()).status.code, 0);
}

TEST(KmcnfBesideKmconfig, OutputThatCannotBeWrittenIsNoSuccess) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  for (const std::string& program : {std::string(KMCONFIG_BINARY), std::string(KMCNF_BINARY)}) {
    const PipedResult full = RunWithoutTerminal(
        "/bin/sh", {"-c", "\"$0\" --help >/dev/full", program}, terminal.Folder());
    EXPECT_EQ(full.status.code, 1) << program;
    EXPECT_NE(full.err.find("cannot write the output"), std::string::npos) << full.err;
  }
  const PipedResult show = RunWithoutTerminal(
      "/bin/sh", {"-c", "\"$0\" show >/dev/full", KMCNF_BINARY}, terminal.Folder());
  EXPECT_EQ(show.status.code, 1);
}

}  // namespace
}  // namespace km::e2e
