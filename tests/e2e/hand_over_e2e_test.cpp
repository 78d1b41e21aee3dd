// The ways a run ends: F10 saves and starts KM, R deletes the settings and
// starts KM unsaved, a signal gives the terminal back; in every case the
// terminal is left as it was found.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "support/main_menu_pictures.h"
#include "support/screen_picture.h"

namespace km::e2e {
namespace {

using testing::kMenuColours;
using testing::kMenuText;
using testing::WithRows;

// KM ran in kmconfig's place (same process), in the same folder, and found
// the terminal in the modes the run started with.
void ExpectKmTookOver(const PtyTerminal& terminal, const char* settings_file) {
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << terminal.ScreenDump();
  EXPECT_EQ(terminal.StandInValue("pid"), std::to_string(terminal.Pid()));
  EXPECT_EQ(terminal.StandInValue("cwd"), terminal.Folder().string());
  EXPECT_EQ(terminal.StandInValue("argc"), "0");
  EXPECT_EQ(terminal.StandInValue("modes"), DescribeModes(terminal.StartModes()));
  EXPECT_EQ(terminal.StandInValue("cnf"), settings_file);
}

void ExpectTerminalGivenBack(const PtyTerminal& terminal) {
  const auto modes = terminal.CurrentModes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(SameModes(*modes, terminal.StartModes()))
      << DescribeModes(*modes) << " after, " << DescribeModes(terminal.StartModes()) << " before";
  // curses may switch to the alternate screen and straight back while it sets
  // up; what counts is that everything was drawn on, and left on, the normal one.
  EXPECT_FALSE(terminal.InAltScreen());
}

TEST(HandOver, F10SavesStartsKmAndLeavesTheSavingNoticeOnScreen) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", SettingsFileWith({{1, "  Own Cat  "}, {44, ".07"}}));
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_EQ(status->code, 0);
  ExpectKmTookOver(terminal, "present");

  // Loaded trimmed, written back whole.
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Own Cat"}, {44, ".07"}}));

  // The last screen stays: the red box with the blinking notice over the
  // menu, as the menu's screen test has it.
  EXPECT_TRUE(TextIs(terminal, WithRows(kMenuText, testing::kSavingNoticeTextRows)));
  EXPECT_TRUE(ColoursAre(terminal, WithRows(kMenuColours, testing::kSavingNoticeColourRows)));
  ExpectTerminalGivenBack(terminal);
}

TEST(HandOver, ResetDeletesTheSettingsAndStartsKmWithoutSaving) {
  PtyTerminal terminal;
  const std::string own = SettingsFileWith({{13, "123"}});
  terminal.WriteFile("KM.CNF", own);
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("r");
  // The notice over the menu, whose prompt shows the letter.
  const std::string reset_text = WithRows(kMenuText, testing::kResetNoticeTextRows);
  ASSERT_TRUE(WaitUntilTextIs(terminal, reset_text));
  EXPECT_TRUE(ColoursAre(terminal, WithRows(kMenuColours, testing::kResetNoticeColourRows)));
  // Deleted at once, before the key that lets KM start.
  EXPECT_FALSE(terminal.FileExists("KM.CNF"));
  EXPECT_EQ(terminal.StandInRecord(), "");

  terminal.Type("<down>");  // any key, extended ones too
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  ExpectKmTookOver(terminal, "missing");
  EXPECT_FALSE(terminal.FileExists("KM.CNF"));
  EXPECT_TRUE(TextIs(terminal, reset_text));
  ExpectTerminalGivenBack(terminal);
}

// A signal at the menu ends the run the way the signal says, after giving
// the terminal back; nothing is saved and KM is not started.
TEST(HandOver, SignalsAtTheMenuGiveTheTerminalBack) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal_number));
    PtyTerminal terminal;
    const std::string own = SettingsFileWith({{17, "3"}});
    terminal.WriteFile("KM.CNF", own);
    ASSERT_TRUE(StartKmconfig(terminal));
    terminal.Signal(signal_number);
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
    EXPECT_FALSE(status->exited) << Describe(*status);
    EXPECT_EQ(status->signal, signal_number);
    ExpectTerminalGivenBack(terminal);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_FALSE(terminal.ApplicationCursorKeys());
    std::string file;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
    EXPECT_EQ(file, own);
    EXPECT_EQ(terminal.StandInRecord(), "");
  }
}

// KM is looked for in the working folder only, never on PATH; when it is
// not there the operator is told, the settings are already safe, and the
// run ends with a failure once the message has been read.
TEST(HandOver, TellsTheOperatorWhenKmCannotBeStarted) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  terminal.WriteStandInKm(0, /*on_path=*/true);
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForScreenText("CANNOT START KM"));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_TRUE(terminal.Running());

  terminal.Type("x");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_NE(status->code, 0);
  EXPECT_EQ(terminal.StandInRecord(), "");
  ExpectTerminalGivenBack(terminal);
}

}  // namespace
}  // namespace km::e2e
