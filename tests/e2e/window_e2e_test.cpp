// The terminal window around kmconfig: too small a window, a resize at the
// menu, and a window closed under a running program.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "support/main_menu_pictures.h"

namespace km::e2e {
namespace {

constexpr const char* kEnlarge = "80 x 25";

TEST(Window, TooSmallAWindowWaitsForEnlargingThenShowsTheMenu) {
  PtyTerminal terminal;
  terminal.WriteStandInKm();
  RunOptions options;
  options.rows = 24;
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {}, options));
  ASSERT_TRUE(terminal.WaitForScreenText(kEnlarge));
  terminal.Type("c");  // no choice is taken while the menu cannot be seen
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Bells() == 1; }, "a beep"));

  terminal.Resize(kScreenRows, kScreenColumns);
  ASSERT_TRUE(WaitForMainMenu(terminal));
  EXPECT_TRUE(TextIs(terminal, testing::kMenuText));
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  EXPECT_EQ(terminal.StandInValue("started"), "yes");
}

TEST(Window, ShrinkingAndRestoringAtTheMenuDrawsItAgainWhole) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Resize(25, 60);
  ASSERT_TRUE(terminal.WaitForScreenText(kEnlarge));
  terminal.Resize(30, 100);
  ASSERT_TRUE(WaitForMainMenu(terminal));
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(terminal.RowText(row).find(kEnlarge), std::string::npos) << "row " << row << "\n"
                                                                       << terminal.ScreenDump();
  }
  EXPECT_TRUE(TextIs(terminal, testing::kMenuText));
}

// Closing the window ends the run at once: nothing saved, KM not started.
TEST(Window, ClosingTheWindowEndsTheRunWithoutSaving) {
  PtyTerminal terminal;
  const std::string own = SettingsFileWith({{12, "77"}});
  terminal.WriteFile("KM.CNF", own);
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.HangUp();
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(status->signal == SIGHUP || (status->exited && status->code != 0))
      << Describe(*status);
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, own);
  EXPECT_EQ(terminal.StandInRecord(), "");
}

}  // namespace
}  // namespace km::e2e
