// Signals arriving in the middle of a run: at the main menu, in a text
// field, at a yes/no question and while the settings file is being
// rewritten. kmconfig runs as a foreground job of a job-control shell, as
// it does for an operator, so that a stop is real and the shell shows the
// status it sees. After each signal the terminal must be as it was found
// (pty modes, private modes, cursor, character set and attributes) and
// "KM.CNF" either untouched or the complete new file.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/shell_job.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;

// The name a save writes to before it renames the file into place.
constexpr const char* kSavePrefix = ".KM.CNF.save-";
// Each fsync of a save held up this long: the save then takes a second.
constexpr long kSlowFsyncMicroseconds = 500000;

enum class Where { kMainMenu, kTextField, kYesNoQuestion, kSaving };

std::string WhereName(Where where) {
  switch (where) {
    case Where::kMainMenu: return "AtTheMainMenu";
    case Where::kTextField: return "InATextField";
    case Where::kYesNoQuestion: return "AtAYesNoQuestion";
    case Where::kSaving: return "WhileSaving";
  }
  return "";
}

constexpr Where kEverywhere[] = {Where::kMainMenu, Where::kTextField, Where::kYesNoQuestion,
                                 Where::kSaving};

// What the folder holds before the run: an operator's own settings.
std::string OwnFile() { return SettingsFileWith({{17, "3"}, {44, ".07"}}); }
// What the save under way writes.
std::string SavedFile() { return SettingsFileWith({{1, "Saved"}, {17, "3"}, {44, ".07"}}); }

// What the run saves when it is carried on to F10 from `where`.
std::string FinishedFile(Where where) {
  switch (where) {
    case Where::kMainMenu: return SettingsFileWith({{1, "Cont"}, {17, "3"}, {44, ".07"}});
    case Where::kTextField: return SettingsFileWith({{1, "SigCont"}, {17, "3"}, {44, ".07"}});
    case Where::kYesNoQuestion: return SettingsFileWith({{17, "3"}, {44, ".07"}, {59, "YES"}});
    case Where::kSaving: return SavedFile();
  }
  return "";
}

// Opens category 1 from the main menu and replaces its name by `text`, the
// cursor left behind it.
::testing::AssertionResult RetypeFirstCategory(PtyTerminal& terminal, const std::string& text) {
  terminal.Type("c");
  if (auto shown = WaitForCursor(terminal, 8, 65); !shown) return shown;
  return RetypeField(terminal, 8, 54, 11, text);
}

::testing::AssertionResult WaitForSubMenuPrompt(PtyTerminal& terminal) {
  if (auto shown = terminal.WaitForText(15, 20, "Enter The 1st 'LETTER' Of Your Selection: ");
      !shown) {
    return shown;
  }
  return WaitForCursor(terminal, 15, 62);
}

// Brings a run waiting at the main menu to `where`.
::testing::AssertionResult Enter(PtyTerminal& terminal, Where where) {
  switch (where) {
    case Where::kMainMenu: return ::testing::AssertionSuccess();
    case Where::kTextField: return RetypeFirstCategory(terminal, "Sig");
    case Where::kYesNoQuestion: {
      terminal.Type("p");
      if (auto shown = WaitForSubMenuPrompt(terminal); !shown) return shown;
      terminal.Type("c");
      if (auto asked = terminal.WaitForText(
              15, 12, "Auto-Center Each Of The Five Invoice Comment Lines? (Y/N):");
          !asked) {
        return asked;
      }
      return WaitForCursor(terminal, 15, 71);
    }
    case Where::kSaving: {
      if (auto typed = RetypeFirstCategory(terminal, "Saved"); !typed) return typed;
      terminal.Type("<f10>");  // back to the menu
      if (auto menu = WaitForMainMenu(terminal); !menu) return menu;
      terminal.Type("<f10>");
      // The temporary file exists from the start of the save until the
      // rename, well inside the signal guard.
      return terminal.WaitFor([&] { return !FilesStartingWith(terminal, kSavePrefix).empty(); },
                              "the save under way", 5000ms);
    }
  }
  return ::testing::AssertionFailure() << "unknown place";
}

// Carries a run from `where` on to F10 at the main menu, with an edit on
// the way that shows the keys still work.
::testing::AssertionResult Finish(PtyTerminal& terminal, Where where) {
  switch (where) {
    case Where::kMainMenu:
      if (auto typed = RetypeFirstCategory(terminal, "Cont"); !typed) return typed;
      break;
    case Where::kTextField:
      terminal.Type("Cont");
      if (auto typed = terminal.WaitForText(8, 54, "SigCont----"); !typed) return typed;
      break;
    case Where::kYesNoQuestion:
      terminal.Type("y");
      if (auto back = WaitForSubMenuPrompt(terminal); !back) return back;
      break;
    case Where::kSaving: return ::testing::AssertionSuccess();  // the save goes on by itself
  }
  terminal.Type(where == Where::kYesNoQuestion ? "<f1>" : "<f10>");
  if (auto menu = WaitForMainMenu(terminal); !menu) return menu;
  terminal.Type("<f10>");
  return ::testing::AssertionSuccess();
}

ShellJobOptions OptionsFor(Where where) {
  ShellJobOptions options;
  if (where == Where::kSaving) options.fsync_delay_us = kSlowFsyncMicroseconds;
  return options;
}

// Starts kmconfig on the operator's own settings file from a shell with job
// control, and brings the run to `where`.
::testing::AssertionResult StartAndEnter(PtyTerminal& terminal, ShellJob& job, Where where) {
  terminal.WriteFile("KM.CNF", OwnFile());
  if (auto started = job.Start(OptionsFor(where)); !started) return started;
  return Enter(terminal, where);
}

// The pty's modes as before the start, and nothing the program switched on
// still on, as the byte stream and the terminal itself show it.
void ExpectTerminalAsFound(const PtyTerminal& terminal) {
  const auto modes = terminal.CurrentModes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(SameModes(*modes, terminal.StartModes()))
      << DescribeModes(*modes) << " now, " << DescribeModes(terminal.StartModes()) << " before";
  EXPECT_EQ(SettingsLeftOn(terminal.Output()), std::vector<std::string>{})
      << "switched on: " << ::testing::PrintToString(SettingsEverChanged(terminal.Output()));
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_FALSE(terminal.InAltScreen());
  EXPECT_FALSE(terminal.ApplicationCursorKeys());
}

// The run went on to F10 and KM took over, in the modes the run began with.
void ExpectSavedAndHandedOver(PtyTerminal& terminal, ShellJob& job, Where where) {
  const auto status = job.WaitForShellStatus();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << terminal.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("modes"), DescribeModes(terminal.StartModes()));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FinishedFile(where));
  EXPECT_EQ(FilesStartingWith(terminal, kSavePrefix), std::vector<std::string>{});
  ExpectTerminalAsFound(terminal);
}

// --- Signals that end the run -------------------------------------------

class FatalSignal : public ::testing::TestWithParam<std::tuple<int, Where>> {};

TEST_P(FatalSignal, GivesTheTerminalBackAndEndsWithTheSignal) {
  const auto [signal_number, where] = GetParam();
  PtyTerminal terminal;
  ShellJob job(terminal);
  ASSERT_TRUE(StartAndEnter(terminal, job, where));

  job.Signal(signal_number);
  const auto status = job.WaitForShellStatus();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(*status, 128 + signal_number) << "as the shell saw it";
  ExpectTerminalAsFound(terminal);
  EXPECT_EQ(terminal.StandInRecord(), "") << "KM started after a fatal signal";

  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  // TERM, HUP, INT and QUIT wait for the save to finish; ABRT and SEGV
  // cannot be held off and may end it before or after the rename.
  const bool held_off = signal_number != SIGABRT && signal_number != SIGSEGV;
  if (where != Where::kSaving) {
    EXPECT_EQ(file, OwnFile());
    EXPECT_EQ(FilesStartingWith(terminal, kSavePrefix), std::vector<std::string>{});
  } else if (held_off) {
    EXPECT_EQ(file, SavedFile());
    EXPECT_EQ(FilesStartingWith(terminal, kSavePrefix), std::vector<std::string>{});
  } else {
    EXPECT_TRUE(file == OwnFile() || file == SavedFile()) << file;
    const std::vector<std::string> leftovers = FilesStartingWith(terminal, kSavePrefix);
    RecordProperty("settings_file", file == OwnFile() ? "old" : "new");
    RecordProperty("leftover_temporary_files", static_cast<int>(leftovers.size()));
    // A save cut short leaves its temporary file; the next start clears it
    // and takes the settings file as it stands.
    PtyTerminal next;
    for (const std::string& name : FolderListing(terminal)) {
      std::string bytes;
      if (terminal.ReadFile(name, &bytes)) next.WriteFile(name, bytes);
    }
    ASSERT_TRUE(StartKmconfig(next));
    EXPECT_EQ(FilesStartingWith(next, kSavePrefix), std::vector<std::string>{});
    std::string loaded;
    ASSERT_TRUE(next.ReadFile("KM.CNF", &loaded));
    EXPECT_EQ(loaded, file);
  }
}

INSTANTIATE_TEST_SUITE_P(Everywhere, FatalSignal,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                                              SIGABRT, SIGSEGV),
                                            ::testing::ValuesIn(kEverywhere)),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(std::get<0>(info.param))) + "_" +
                                  WhereName(std::get<1>(info.param));
                         });

// A run started on the operator's own settings file from a shell with job
// control, brought to the place the case names.
class RunAtAPlace : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override { ASSERT_TRUE(StartAndEnter(terminal_, job_, GetParam())); }
  PtyTerminal terminal_;
  ShellJob job_{terminal_};
};

// --- Stop and continue ----------------------------------------------------

class StopThenContinue : public RunAtAPlace {};

TEST_P(StopThenContinue, GivesTheTerminalBackWhileStoppedAndCarriesOnAfter) {
  const Where where = GetParam();

  if (where != Where::kSaving) {
    const ScreenShot before = TakeScreenShot(terminal_);
    const int row = terminal_.CursorRow();
    const int col = terminal_.CursorCol();
    job_.Signal(SIGTSTP);
    ASSERT_TRUE(terminal_.WaitFor(
        [&] { return terminal_.Output().find("stopped=148") != std::string::npos; },
        "the shell seeing the job stopped"));
    EXPECT_EQ(job_.State(), 'T');
    ExpectTerminalAsFound(terminal_);
    std::string file;
    ASSERT_TRUE(terminal_.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, OwnFile());

    job_.ContinueFromShell();  // fg
    ASSERT_TRUE(WaitUntilShownAgain(terminal_, before));
    EXPECT_TRUE(WaitForCursor(terminal_, row, col));
    ASSERT_TRUE(Finish(terminal_, where));
  } else {
    // The stop waits for the file to be complete and comes before KM.
    job_.Signal(SIGTSTP);
    ASSERT_TRUE(terminal_.WaitFor(
        [&] {
          const auto modes = terminal_.CurrentModes();
          return modes && SameModes(*modes, terminal_.StartModes());
        },
        "the terminal given back for the stop"));
    // Under strace the stop shows as a tracing stop, and so, briefly, does
    // the delivery of each signal: only a stop that lasts is the real one.
    const auto stopped = [&] { return job_.State() == 't' || job_.State() == 'T'; };
    ASSERT_TRUE(terminal_.WaitFor(
        [&] {
          if (!stopped()) return false;
          terminal_.Pause(100ms);
          return stopped();
        },
        "kmconfig stopped"));
    ExpectTerminalAsFound(terminal_);
    std::string file;
    ASSERT_TRUE(terminal_.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, SavedFile());
    EXPECT_EQ(FilesStartingWith(terminal_, kSavePrefix), std::vector<std::string>{});
    EXPECT_EQ(terminal_.StandInRecord(), "");
    // The shell's job is strace, which does not stop with its tracee, so
    // there is no job for fg: the continue signal comes straight.
    job_.Signal(SIGCONT);
  }
  ExpectSavedAndHandedOver(terminal_, job_, where);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, StopThenContinue, ::testing::ValuesIn(kEverywhere),
                         [](const auto& info) { return WhereName(info.param); });

// Started from a program that does no job control (its process group is
// orphaned), the stop is discarded by the system; the run must go on with
// the terminal taken back, not hang with it half given back.
TEST(StopSignal, WithoutJobControlTheRunGoesOn) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", OwnFile());
  ASSERT_TRUE(StartKmconfig(terminal));
  const ScreenShot before = TakeScreenShot(terminal);
  const size_t mark = terminal.Output().size();
  terminal.Signal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitFor(
      [&] {
        return terminal.Output().find("\033[2J", mark) != std::string::npos &&
               ShowsAgain(terminal, before);
      },
      "the screen drawn again after the discarded stop"));
  EXPECT_TRUE(terminal.Running());
  ASSERT_TRUE(RetypeFirstCategory(terminal, "Cont"));
  std::string file;
  ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f10>", &file));
  EXPECT_EQ(terminal.StandInValue("modes"), DescribeModes(terminal.StartModes()));
  EXPECT_EQ(file, FinishedFile(Where::kMainMenu));
}

// --- The window changes size ---------------------------------------------

class WindowResize : public RunAtAPlace {};

TEST_P(WindowResize, RedrawsAtEachSizeAndKeepsWorking) {
  const Where where = GetParam();

  if (where != Where::kSaving) {
    const ScreenShot before = TakeScreenShot(terminal_);
    const int row = terminal_.CursorRow();
    const int col = terminal_.CursorCol();
    // Larger: the same 80 x 25 page, drawn again from scratch. The screen
    // read back stays 80 x 25, so the program's clearing of the columns
    // right of the page lands on column 80 here; columns 1 to 79 are the
    // page as it must be.
    const ScreenShot left_part = TakeScreenShot(terminal_, kScreenRows, kScreenColumns - 1);
    const size_t mark = terminal_.Output().size();
    ASSERT_TRUE(job_.Resize(30, 100));
    ASSERT_TRUE(terminal_.WaitFor(
        [&] {
          return terminal_.Output().find("\033[2J", mark) != std::string::npos &&
                 ShowsAgain(terminal_, left_part) && terminal_.CursorRow() == row &&
                 terminal_.CursorCol() == col && terminal_.CursorVisible();
        },
        "the page drawn again at 100 x 30"))
        << ShowsAgain(terminal_, left_part);

    // Too small: a notice instead of a broken page, and keys are refused.
    ASSERT_TRUE(job_.Resize(20, 60));
    ASSERT_TRUE(terminal_.WaitForScreenText("kmconfig needs a terminal of at least 80 x 25"));
    const int bells = terminal_.Bells();
    terminal_.Type("Z");
    EXPECT_TRUE(terminal_.WaitFor([&] { return terminal_.Bells() > bells; },
                                  "a beep for a key typed at the notice"));

    ASSERT_TRUE(job_.Resize(kScreenRows, kScreenColumns));
    ASSERT_TRUE(WaitUntilShownAgain(terminal_, before));
    EXPECT_TRUE(WaitForCursor(terminal_, row, col));
    ASSERT_TRUE(Finish(terminal_, where));
  } else {
    // Nothing to redraw until the save is done; it must simply go on.
    ASSERT_TRUE(job_.Resize(30, 100));
  }
  ExpectSavedAndHandedOver(terminal_, job_, where);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, WindowResize, ::testing::ValuesIn(kEverywhere),
                         [](const auto& info) { return WhereName(info.param); });

// --- The shell the cases run under ---------------------------------------

// The job shell must pass a stopped job's terminal state on untouched, or
// the cases above could not see a fault.
TEST(ShellJob, LeavesAStoppedJobsTerminalAsTheJobLeftIt) {
  PtyTerminal terminal;
  ShellJob job(terminal);
  ASSERT_TRUE(job.StartProgram(
      "/bin/sh",
      {"-c", "stty raw -echo; printf '\\033[?1h\\033=\\033[?25l'; kill -TSTP $$; exit 3"}, "sh"));
  ASSERT_TRUE(
      terminal.WaitFor([&] { return terminal.Output().find("stopped=148") != std::string::npos; },
                       "the shell seeing the job stopped"));
  EXPECT_EQ(job.State(), 'T');
  const auto modes = terminal.CurrentModes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_FALSE(SameModes(*modes, terminal.StartModes()));
  EXPECT_EQ(SettingsLeftOn(terminal.Output()),
            (std::vector<std::string>{"ESC[?1h (application cursor keys)",
                                      "ESC[?25l (visible cursor)", "ESC= (application keypad)"}));
  job.ContinueFromShell();
  EXPECT_EQ(job.WaitForShellStatus(), 3);
}

}  // namespace
}  // namespace km::e2e
