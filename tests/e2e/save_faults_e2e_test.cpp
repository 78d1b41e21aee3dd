// Faults during a save, for real: kmconfig runs under strace and each system
// call that a save makes is in turn made to fail (disk full, disk error,
// permission denied) or is where the program gets killed. Run as root, the
// old file belongs to another user, so that giving the new one its owner is
// among the calls. Whatever happens,
// "KM.CNF" is the old file or the complete new one, no temporary file
// outlives the next start, and a failed save says so, keeps the settings and
// does not start KM; the one fault a save gets past, a folder that may not be
// opened to be synced, is synced another way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/strace_run.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;

std::string OldFile() { return SettingsFileWith({{44, ".07"}}); }
std::string NewFile() { return SettingsFileWith({{1, "Sale Cat #X"}, {44, ".07"}}); }

// How a call is tampered with.
struct Fault {
  const char* name;
  const char* inject;  // strace's inject= action
  const char* reason;  // the save's reason on the screen; nullptr: the program is killed
};
constexpr Fault kFaults[] = {
    {"ENOSPC", "error=ENOSPC", "DISK FULL"},
    {"EIO", "error=EIO", "DISK ERROR"},
    {"EACCES", "error=EACCES", "PERMISSION DENIED"},
    {"SIGKILL", "signal=SIGKILL", nullptr},
};

// One call of the save with one fault.
struct Point {
  TracedCall call;            // from the clean save, its text normalised
  int position = 0;           // among the save's calls, from 1
  bool after_rename = false;  // the new file is in place before this call
  Fault fault;
};

std::string DescribePoint(const Point& point) {
  return "save call " + std::to_string(point.position) + " (" + point.call.name + " #" +
         std::to_string(point.call.number) + ": " + point.call.call + ") with " + point.fault.name;
}

// Waits until the program under strace waits for a key, so that every
// frame is written out before the next key arrives. No output marks that
// moment, so the screen is read in short steps meanwhile.
::testing::AssertionResult WaitUntilIdle(PtyTerminal& terminal) {
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (!WaitsWithoutTimeLimit(TracedProgram(terminal.Pid()))) {
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "kmconfig never waited for a key\n"
                                           << terminal.ScreenDump();
    }
    terminal.Pump(std::chrono::milliseconds(2));
  }
  return ::testing::AssertionSuccess();
}

// Waits until sales category 1's field shows `name` with the cursor behind it.
::testing::AssertionResult WaitForCategoryOne(PtyTerminal& terminal, const std::string& name) {
  const auto shown = terminal.WaitForText(8, 54, name);
  if (!shown) return shown;
  return WaitForCursor(terminal, 8, 65);
}

// One key, then its answer on the screen and the program waiting again.
::testing::AssertionResult Step(PtyTerminal& terminal, const std::function<void()>& press,
                                const std::function<::testing::AssertionResult()>& answer) {
  press();
  const auto answered = answer();
  if (!answered) return answered;
  return WaitUntilIdle(terminal);
}

// From the main menu: renames sales category 1 from "Sale Cat #1" to
// "Sale Cat #X" and goes back to the menu. Each key waits until the program
// waits again, so that every run draws the same frames with the same writes
// and strace's count of writes reaches the save at the same number.
::testing::AssertionResult ChangeCategoryOne(PtyTerminal& terminal) {
  auto step = Step(
      terminal, [&] { terminal.Type("c"); },
      [&] { return WaitForCategoryOne(terminal, "Sale Cat #1"); });
  if (!step) return step;
  step = Step(
      terminal, [&] { terminal.Type("<bs>"); },
      [&] { return terminal.WaitForText(8, 54, "Sale Cat #-"); });
  if (!step) return step;
  step = Step(
      terminal, [&] { terminal.Type("X"); },
      [&] { return WaitForCategoryOne(terminal, "Sale Cat #X"); });
  if (!step) return step;
  return Step(
      terminal, [&] { terminal.Type("<f1>"); }, [&] { return WaitForMainMenu(terminal); });
}

// Starts kmconfig under strace (logging to `log`, tampering as `inject`
// says) on the old file, makes the change and presses F10.
::testing::AssertionResult StartChangeAndSave(PtyTerminal& terminal, const fs::path& log,
                                              const std::string& inject) {
  terminal.WriteFile("KM.CNF", OldFile());
  if (geteuid() == 0 && chown((terminal.Folder() / "KM.CNF").c_str(), kShopUser, kShopGroup) != 0) {
    return ::testing::AssertionFailure() << "cannot give KM.CNF to nobody";
  }
  terminal.WriteStandInKm();
  auto step = terminal.Run(kStrace, StraceArguments(log.string(), inject));
  if (!step) return step;
  step = WaitForMainMenu(terminal);
  if (!step) return step;
  step = WaitUntilIdle(terminal);
  if (!step) return step;
  step = ChangeCategoryOne(terminal);
  if (!step) return step;
  terminal.Type("<f10>");
  return ::testing::AssertionSuccess();
}

// The call the fault run reached at the point's number is the clean save's.
void ExpectSameCall(const std::vector<TracedCall>& trace, const Point& point,
                    const fs::path& folder) {
  const auto hit = std::find_if(trace.begin(), trace.end(), [&](const TracedCall& call) {
    return call.name == point.call.name && call.number == point.call.number;
  });
  ASSERT_NE(hit, trace.end()) << "the run never made that call";
  EXPECT_EQ(Normalised(hit->call, folder), point.call.call);
  if (point.fault.reason != nullptr) {
    EXPECT_TRUE(hit->injected) << hit->result;
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const TracedCall& call) { return call.injected; }),
              1);
  } else {
    // Killed on entering the call, before it ran: nothing came after it.
    EXPECT_EQ(&*hit, &trace.back());
  }
}

// A failed save: the notice, the old file (or the new one if the rename was
// done), no temporary file, no KM; the change is still there and a second
// F10 saves it and hands over. Returns whether KM.CNF stayed whole.
bool CheckFailedSave(PtyTerminal& terminal, const Point& point, const fs::path& log) {
  EXPECT_TRUE(
      terminal.WaitForScreenText(std::string("SETTINGS NOT SAVED - ") + point.fault.reason));
  std::string file;
  const bool read = terminal.ReadFile("KM.CNF", &file);
  EXPECT_TRUE(read);
  EXPECT_EQ(file, point.after_rename ? NewFile() : OldFile());
  const std::vector<std::string> leftovers = LeftoverSaves(terminal.Folder());
  EXPECT_TRUE(leftovers.empty()) << leftovers.front();
  EXPECT_EQ(terminal.StandInRecord(), "") << "KM started after a failed save";
  const bool whole = read && (file == OldFile() || file == NewFile()) && leftovers.empty();

  terminal.Type(" ");
  EXPECT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("c");
  EXPECT_TRUE(WaitForCategoryOne(terminal, "Sale Cat #X")) << "the change was lost";
  terminal.Type("<f1>");
  EXPECT_TRUE(WaitForMainMenu(terminal));
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  EXPECT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << terminal.ScreenDump();
  EXPECT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, NewFile());
  EXPECT_TRUE(LeftoverSaves(terminal.Folder()).empty());
  ExpectSameCall(ReadTrace(log), point, terminal.Folder());
  return whole;
}

// A killed save: the old file (or the new one if the rename was done), no
// KM, and a fresh start of kmconfig removes any temporary file. Returns
// whether KM.CNF stayed whole.
bool CheckKilledSave(PtyTerminal& terminal, const Point& point, const fs::path& log) {
  const auto status = terminal.WaitForExit();
  EXPECT_TRUE(status.has_value()) << terminal.ScreenDump();
  if (status) {
    EXPECT_EQ(status->signal, SIGKILL) << Describe(*status);
  }
  EXPECT_TRUE(TraceEndsKilled(log));
  ExpectSameCall(ReadTrace(log), point, terminal.Folder());
  EXPECT_EQ(terminal.StandInRecord(), "");
  std::string file;
  const bool read = terminal.ReadFile("KM.CNF", &file);
  EXPECT_TRUE(read);
  EXPECT_EQ(file, point.after_rename ? NewFile() : OldFile());

  PtyTerminal again;
  EXPECT_TRUE(again.Run("/usr/bin/env", {"-C", terminal.Folder().string(), KMCONFIG_BINARY}));
  EXPECT_TRUE(WaitForMainMenu(again));
  const std::vector<std::string> leftovers = LeftoverSaves(terminal.Folder());
  EXPECT_TRUE(leftovers.empty()) << leftovers.front() << " outlived the next start";
  std::string file_after_start;
  EXPECT_TRUE(terminal.ReadFile("KM.CNF", &file_after_start));
  EXPECT_EQ(file_after_start, file) << "the next start changed a whole file";
  return read && (file == OldFile() || file == NewFile()) && leftovers.empty();
}

// The one fault a save gets past: EACCES when it opens the folder to sync it,
// as a folder its user may write in but not list gives; the file system is
// synced through the file instead.
bool SyncedAnotherWay(const Point& point) {
  return point.after_rename && point.call.name == "openat" &&
         std::string_view(point.fault.name) == "EACCES";
}

// A fault the save got past: KM.CNF is the new file, nothing is left, KM ran.
bool CheckSaveGotPast(PtyTerminal& terminal, const Point& point, const fs::path& log) {
  const auto status = terminal.WaitForExit();
  EXPECT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << terminal.ScreenDump();
  std::string file;
  const bool read = terminal.ReadFile("KM.CNF", &file);
  EXPECT_TRUE(read);
  EXPECT_EQ(file, NewFile());
  const std::vector<std::string> leftovers = LeftoverSaves(terminal.Folder());
  EXPECT_TRUE(leftovers.empty()) << leftovers.front();
  ExpectSameCall(ReadTrace(log), point, terminal.Folder());
  return read && file == NewFile() && leftovers.empty();
}

bool RunPoint(const Point& point) {
  SCOPED_TRACE(DescribePoint(point));
  PtyTerminal terminal;
  const fs::path log = terminal.StandInFolder() / "strace.log";
  const std::string inject =
      point.call.name + ":" + point.fault.inject + ":when=" + std::to_string(point.call.number);
  const auto started = StartChangeAndSave(terminal, log, inject);
  if (!started) {
    ADD_FAILURE() << started.message();
    return false;
  }
  if (SyncedAnotherWay(point)) return CheckSaveGotPast(terminal, point, log);
  return point.fault.reason != nullptr ? CheckFailedSave(terminal, point, log)
                                       : CheckKilledSave(terminal, point, log);
}

TEST(SaveFaults, EveryCallOfASaveFailingOrKilledLeavesKmCnfWhole) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";

  // strace's when=K counts one system call's calls in the process from its
  // start, the terminal's writes and the loading's opens included. One clean
  // save, traced, gives each of the save's calls its number; each fault run
  // makes the same frames (every key waits for the program to wait again),
  // and its own log proves that the call hit was the intended one.
  std::vector<TracedCall> save;
  {
    PtyTerminal terminal;
    const fs::path log = terminal.StandInFolder() / "strace.log";
    ASSERT_TRUE(StartChangeAndSave(terminal, log, ""));
    ASSERT_TRUE(terminal.WaitForExit().has_value()) << terminal.ScreenDump();
    ASSERT_EQ(terminal.StandInValue("started"), "yes");
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    ASSERT_EQ(file, NewFile());
    if (geteuid() == 0) {
      struct stat info {};
      ASSERT_EQ(stat((terminal.Folder() / "KM.CNF").c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, kShopUser);
      EXPECT_EQ(info.st_gid, kShopGroup);
    }
    save = SaveCalls(ReadTrace(log), terminal.Folder());
    for (TracedCall& call : save) call.call = Normalised(call.call, terminal.Folder());
  }
  const auto renamed = std::find_if(save.begin(), save.end(), [](const TracedCall& call) {
    return call.name.starts_with("rename");
  });
  ASSERT_NE(renamed, save.end()) << "the save renamed nothing";
  // The file's own sync and the folder's after the rename.
  EXPECT_GE(std::count_if(save.begin(), save.end(),
                          [](const TracedCall& call) { return call.name == "fsync"; }),
            2);
  // Root gives the new file the old one's owner.
  EXPECT_EQ(std::count_if(save.begin(), save.end(),
                          [](const TracedCall& call) { return call.name == "fchown"; }),
            geteuid() == 0 ? 1 : 0);

  std::vector<Point> points;
  for (size_t k = 0; k < save.size(); ++k) {
    std::cout << "save call " << k + 1 << ": " << save[k].call << "\n";
    for (const Fault& fault : kFaults) {
      points.push_back({save[k], static_cast<int>(k + 1), save.begin() + k > renamed, fault});
    }
  }

  // One run after another: a run started while another starts would inherit
  // that one's pty descriptors, and its terminal would not see the end.
  std::vector<char> whole;
  whole.reserve(points.size());
  for (const Point& point : points) whole.push_back(RunPoint(point));

  const auto kept = std::count(whole.begin(), whole.end(), 1);
  std::cout << "save fault points: " << points.size() << " tried, " << kept
            << " kept KM.CNF whole\n";
  EXPECT_EQ(static_cast<size_t>(kept), points.size());
}

}  // namespace
}  // namespace km::e2e
