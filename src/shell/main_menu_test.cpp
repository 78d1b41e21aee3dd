#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "shell/start_up.h"
#include "support/main_menu_pictures.h"
#include "support/screen_script.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

TEST(MainMenu, ScreenLayoutAndColours) {
  TempFolder folder;
  TestSession t;
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kMenuText));
  EXPECT_TRUE(ColoursAre(s, kMenuColours));
  EXPECT_TRUE(CursorIs(s, 20, 61, CursorShape::kNormal));
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
}

TEST(MainMenu, InvalidKeysBeepAndEchoNothingWhileLettersReturnToTheMenu) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press("x7<up><ret><esc><f1>");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.bells(), 4);
  // The menu as drawn, nothing echoed.
  EXPECT_TRUE(TextIs(t.terminal.LastPresented(), kMenuText));
  EXPECT_TRUE(ColoursAre(t.terminal.LastPresented(), kMenuColours));
}

TEST(MainMenu, FirstStartWritesDefaultsAndF10SavesAndHandsOver) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press("<f10>");
  ASSERT_TRUE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.session.exit_status, 0);
  EXPECT_EQ(t.launcher.calls, 1);
  // The saving notice over the menu, as the save began.
  const ScreenImage& s = t.terminal.LastPresented();
  const std::string saving_text = WithRows(kMenuText, kSavingNoticeTextRows);
  const std::string saving_colours = WithRows(kMenuColours, kSavingNoticeColourRows);
  EXPECT_TRUE(TextIs(s, saving_text));
  EXPECT_TRUE(ColoursAre(s, saving_colours));
  EXPECT_TRUE(CursorHidden(s));
  EXPECT_EQ(folder.Read("KM.CNF"), TestDataFile("factory_defaults.cnf"));
}

TEST(MainMenu, ResetDeletesTheFileAtOnceAndAfterAnyKeyHandsOverWithoutSaving) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press("r");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // Waiting for the key: the file is gone already, KM not yet started.
  EXPECT_FALSE(folder.Exists("KM.CNF"));
  EXPECT_EQ(t.launcher.calls, 0);
  // The notice over the menu, whose prompt shows the chosen letter.
  const ScreenImage& s = t.terminal.LastPresented();
  const std::string reset_text = WithRows(kMenuText, kResetNoticeTextRows);
  const std::string reset_colours = WithRows(kMenuColours, kResetNoticeColourRows);
  EXPECT_TRUE(TextIs(s, reset_text));
  EXPECT_TRUE(ColoursAre(s, reset_colours));
  EXPECT_TRUE(CursorIs(s, 7, 72, CursorShape::kNormal));

  TestSession after_key;
  after_key.terminal.Press("r<down>");  // any key, extended too
  ASSERT_TRUE(RunScreen(after_key, RunConfigure));
  EXPECT_FALSE(folder.Exists("KM.CNF"));
  EXPECT_EQ(after_key.launcher.calls, 1);
}

TEST(MainMenu, AFailedSaveKeepsTheRunAndDoesNotHandOver) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press("<f1>");  // let the menu appear, then break the folder
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  std::filesystem::remove(folder.path() / "KM.CNF");
  std::filesystem::create_directory(folder.path() / "KM.CNF");
  t.terminal.Press("<f10><ret>");
  EXPECT_FALSE(RunScreen(t, MainMenu));
  EXPECT_EQ(t.launcher.calls, 0);
  EXPECT_FALSE(t.session.Ended());
  // Back at the menu after the notice.
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 39),
            " Enter '1st LETTER' Of Your Selection: ");
}

TEST(MainMenu, AFailedHandOverIsToldAndEndsWithStatusOne) {
  TempFolder folder;
  TestSession t;
  t.launcher.fail_with = "NOT FOUND";
  t.terminal.Press("<f10><ret>");
  ASSERT_TRUE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.session.exit_status, 1);
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 19, 44),
            std::string(7, ' ') + " CANNOT START KM - NOT FOUND " + std::string(8, ' '));
  EXPECT_TRUE(folder.Exists("KM.CNF"));
}

TEST(StartUp, AFileWithTooFewValuesIsToldOnceThenTheMenuHasTheDefaults) {
  TempFolder folder;
  folder.Write("KM.CNF", "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
  TestSession t;
  t.terminal.Press("<ret>");  // answers the notice
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.bells(), 1);
  EXPECT_EQ(t.session.settings[1], "Coffee");
  EXPECT_EQ(t.session.settings[2], "Tea");
  EXPECT_EQ(t.session.settings[3], "Sale Cat #3");
  EXPECT_EQ(t.session.settings[59], "NO");
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 39),
            " Enter '1st LETTER' Of Your Selection: ");
  // Until the operator saves, the file stays as it was.
  EXPECT_EQ(folder.Read("KM.CNF"), "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
}

TEST(StartUp, TheNoticeOfAShortFileNamesHowManyValuesWereMissing) {
  TempFolder folder;
  folder.Write("KM.CNF", "KOVA-MAXI 2.8\n");  // written on Linux: LF alone
  TestSession t;
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(TextAt(s, 20, 19, 44), "  KM.CNF LACKED 59 SETTINGS - DEFAULTS USED ");
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
}

}  // namespace
}  // namespace km::testing
