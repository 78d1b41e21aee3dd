#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "settings/settings_file.h"
#include "shell/start_up.h"
#include "support/scripted_terminal.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TempFolder;
using testing::TestSession;
using testing::TextAt;

// Runs the program in the scripted terminal until the run ends or the keys
// run out; returns whether the run ended.
bool RunWithKeys(TestSession& t) {
  try {
    RunConfigure(t.session);
  } catch (const ScriptExhausted&) {
    return false;
  }
  return true;
}

TEST(MainMenu, ScreenLayoutAndColours) {
  TempFolder folder;
  TestSession t;
  EXPECT_FALSE(RunWithKeys(t));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(12, 79).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
  EXPECT_EQ(TextAt(s, 2, 3, 75), "\xC9" + std::string(73, '\xCD') + "\xBB");
  EXPECT_EQ(s.At(2, 3).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 3, 17, 47), "\xC9" + std::string(45, '\xCD') + "\xBB");
  EXPECT_EQ(s.At(3, 17).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(s.At(4, 19).attribute, kLightBlueOnLightGrey);
  EXPECT_EQ(s.At(4, 20).attribute, kLightBlueOnLightGrey);
  EXPECT_EQ(s.At(4, 61).attribute, kLightBlueOnLightGrey);
  EXPECT_EQ(TextAt(s, 4, 21, 39), " C O N F I G U R E   K O V A   M A X I ");
  EXPECT_EQ(s.At(4, 21).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 7, 9, 62),
            "(All Settings Are SAVED To \"KM.CNF\" During Exit With F-10 Key)");
  EXPECT_EQ(s.At(7, 9).attribute, kLightGreyOnBlue);
  EXPECT_EQ(TextAt(s, 9, 7, 18), "LIST OF SETTINGS -");
  EXPECT_EQ(s.At(9, 7).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 9, 26, 46), "Print A List Of All Current KOVA-MAXI Settings");
  EXPECT_EQ(s.At(9, 26).attribute, kLightGreyOnBlack);
  EXPECT_EQ(TextAt(s, 15, 7, 67), "PRINTED OUTPUT----" + std::string(1, ' ') +
                                      "Select Methods Of Printing Invoices & Statements");
  EXPECT_EQ(TextAt(s, 17, 7, 63), "TERMS & COND -----" + std::string(1, ' ') +
                                      "Enter Your Own Terms For Payment Of Invoices");
  EXPECT_EQ(TextAt(s, 20, 22, 39), " Enter '1st LETTER' Of Your Selection: ");
  EXPECT_EQ(s.cursor_row, 20);
  EXPECT_EQ(s.cursor_column, 61);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(RowText(s, 24), std::string(80, '_'));
}

TEST(MainMenu, InvalidKeysBeepAndEchoNothingWhileLettersReturnToTheMenu) {
  TempFolder folder;
  TestSession t;
  t.terminal.Type("x7");
  t.terminal.Press({ExtendedKey(scan::kUp), kEnterKey, kEscKey, FunctionKey(1)});
  EXPECT_FALSE(RunWithKeys(t));
  EXPECT_EQ(t.terminal.bells(), 4);
  EXPECT_EQ(t.terminal.LastPresented().At(20, 61).character, ' ');
}

TEST(MainMenu, FirstStartWritesDefaultsAndF10SavesAndHandsOver) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press(FunctionKey(10));
  ASSERT_TRUE(RunWithKeys(t));
  EXPECT_EQ(t.session.exit_status, 0);
  EXPECT_EQ(t.launcher.calls, 1);
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(TextAt(s, 9, 19, 43), "   SAVING ALL SETTINGS - STANDBY PLEASE    ");
  EXPECT_EQ(s.At(9, 19).attribute, kBlinkingBrightWhiteOnBlack);
  EXPECT_EQ(s.At(8, 19).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(7, 17).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(s.At(7, 17).character, 0xC9);
  EXPECT_EQ(s.At(11, 63).character, 0xBC);
  SettingsTable defaults;
  ApplyFactoryDefaults(defaults);
  EXPECT_EQ(folder.Read("KM.CNF"), FormatSettings(defaults));
}

TEST(MainMenu, ResetDeletesTheFileAndHandsOverWithoutSaving) {
  TempFolder folder;
  TestSession t;
  t.terminal.Type("r");
  t.terminal.Press(ExtendedKey(scan::kDown));  // any key, extended too
  ASSERT_TRUE(RunWithKeys(t));
  EXPECT_FALSE(folder.Exists("KM.CNF"));
  EXPECT_EQ(t.launcher.calls, 1);
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 7, 10, 62),
            " ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING ");
}

TEST(MainMenu, AFailedSaveKeepsTheRunAndDoesNotHandOver) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press(FunctionKey(1));  // let the menu appear, then break the folder
  EXPECT_FALSE(RunWithKeys(t));
  std::filesystem::remove(folder.path() / "KM.CNF");
  std::filesystem::create_directory(folder.path() / "KM.CNF");
  t.terminal.Press({FunctionKey(10), kEnterKey});
  try {
    MainMenu(t.session);
  } catch (const ScriptExhausted&) {
  }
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
  t.terminal.Press({FunctionKey(10), kEnterKey});
  ASSERT_TRUE(RunWithKeys(t));
  EXPECT_EQ(t.session.exit_status, 1);
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 19, 44),
            std::string(7, ' ') + " CANNOT START KM - NOT FOUND " + std::string(8, ' '));
  EXPECT_TRUE(folder.Exists("KM.CNF"));
}

TEST(StartUp, AFileWithTooFewValuesIsToldOnceThenTheMenuHasTheDefaults) {
  TempFolder folder;
  folder.Write("KM.CNF", "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
  TestSession t;
  t.terminal.Press(kEnterKey);  // answers the notice
  EXPECT_FALSE(RunWithKeys(t));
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
  EXPECT_FALSE(RunWithKeys(t));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(TextAt(s, 20, 19, 44), "  KM.CNF LACKED 59 SETTINGS - DEFAULTS USED ");
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
}

}  // namespace
}  // namespace km
