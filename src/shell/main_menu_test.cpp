/*
 * Drives the main menu and the start-up before it through scripted keys, then checks the last
 * screen presented, the bells, the files and the launcher. Each test presses its keys into a
 * TestSession before RunScreen plays them. False from RunScreen means that the code still waited
 * for a key when the script ran out, true that it returned. Many tests therefore stop on purpose
 * at the screen they want to look at, and a key added to a script moves them past it.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "shell/start_up.h"
#include "support/main_menu_pictures.h"
#include "support/screen_script.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

TEST(MainMenu, ScreenLayoutAndColours) {
  TestSession t;
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kMenuText));
  EXPECT_TRUE(ColoursAre(s, kMenuColours));
  EXPECT_TRUE(CursorIs(s, 20, 61, CursorShape::kNormal));
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
}

TEST(MainMenu, InvalidKeysBeepAndEchoNothingWhileLettersReturnToTheMenu) {
  TestSession t;
  t.terminal.Press("x7<up><ret><esc><f1>");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.Bells(), 4);
  // The menu as drawn, nothing echoed.
  EXPECT_TRUE(TextIs(t.terminal.LastPresented(), kMenuText));
  EXPECT_TRUE(ColoursAre(t.terminal.LastPresented(), kMenuColours));
}

// Each item's letter, typed in lower case, opens its own function, which is
// found waiting on its first screen; every other letter only beeps.
TEST(MainMenu, EachLetterOpensItsOwnFunctionAndNoOtherLetterIsTaken) {
  // One row for each function. The keys must be a single letter, because the search for unused
  // letters below compares only the first character.
  struct Case {
    const char* keys;
    int row;
    const char* text;  // on the function's first screen
  } cases[] = {
      {"l", 20, " HIT 'ENTER' WHEN PRINTER IS READY... "},
      {"r", 7, " ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING "},
      {"e", 3, " ERASE EXISTING DATA FILES "},
      {"d", 10, "Enter Today's Date: "},
      {"c", 3, " RENAME ALL SALES CATEGORIES "},
      {"n", 3, "SET STARTING NUMBERS & COPIES"},
      {"p", 4, "SET UP FOR VARIED TYPES OF PRINTED OUTPUT"},
      {"s", 3, "SALES TAX CHARGES"},
      {"t", 3, " CUSTOMIZE TERMS & CONDITIONS "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new session for each letter: the chosen function keeps the keyboard, so a second letter
    // would go to it and not to the menu.
    TestSession t;
    t.terminal.Press(c.keys);
    EXPECT_FALSE(RunScreen(t, RunConfigure));
    EXPECT_NE(RowText(t.terminal.LastPresented(), c.row).find(c.text), std::string::npos)
        << ScreenDump(t.terminal.LastPresented());
  }

  // Derived from the table, so that a new function needs only its row there: nine letters taken
  // leave 17 of the 26.
  std::string other_letters;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    bool taken = false;
    for (const Case& c : cases) taken = taken || c.keys[0] == letter;
    if (!taken) other_letters += letter;
  }
  TestSession t;
  // One session can take all of these only because none leaves the menu; a letter that opened a
  // function would take the rest with it, and the bell count would no longer be 17.
  t.terminal.Press(other_letters);
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.Bells(), static_cast<int>(other_letters.size()));
  EXPECT_TRUE(TextIs(t.terminal.LastPresented(), kMenuText));
}

TEST(MainMenu, FirstStartWritesDefaultsAndF10SavesAndHandsOver) {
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
  // The test put no file there, so start-up supplied the defaults and F10 wrote them unchanged.
  EXPECT_EQ(t.files.Bytes("KM.CNF"), TestDataFile("factory_defaults.cnf"));
}

TEST(MainMenu, ResetDeletesTheFileAtOnceAndAfterAnyKeyHandsOverWithoutSaving) {
  TestSession t;
  t.terminal.Press("r");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // Waiting for the key: the file is gone already, KM not yet started.
  EXPECT_EQ(t.files.Find("KM.CNF"), nullptr);
  EXPECT_EQ(t.launcher.calls, 0);
  // The notice over the menu, whose prompt shows the chosen letter.
  const ScreenImage& s = t.terminal.LastPresented();
  const std::string reset_text = WithRows(kMenuText, kResetNoticeTextRows);
  const std::string reset_colours = WithRows(kMenuColours, kResetNoticeColourRows);
  EXPECT_TRUE(TextIs(s, reset_text));
  EXPECT_TRUE(ColoursAre(s, reset_colours));
  // The notice is 62 characters centred in 80 columns: it fills columns 10 to 71 and leaves the
  // cursor at 72.
  EXPECT_TRUE(CursorIs(s, 7, 72, CursorShape::kNormal));

  // The first run was left at its wait, so the key is tried in a run of its own.
  TestSession after_key;
  after_key.terminal.Press("r<down>");  // any key, extended too
  ASSERT_TRUE(RunScreen(after_key, RunConfigure));
  EXPECT_EQ(after_key.files.Find("KM.CNF"), nullptr);
  EXPECT_EQ(after_key.launcher.calls, 1);
}

TEST(MainMenu, AFailedSaveKeepsTheRunAndDoesNotHandOver) {
  TestSession t;
  t.terminal.Press("<f1>");  // let the menu appear, then put a folder in the file's place
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // Only now, after start-up has loaded the settings: the folder must hinder the save, not the
  // load.
  t.files.PutFolder("KM.CNF");
  t.terminal.Press("<f10><ret>");
  // MainMenu directly, since RunConfigure would load again and meet the folder. Enter answers the
  // failure notice and so brings the menu back.
  EXPECT_FALSE(RunScreen(t, MainMenu));
  EXPECT_EQ(t.launcher.calls, 0);
  EXPECT_FALSE(t.session.Ended());
  // Back at the menu after the notice.
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 39),
            " Enter '1st LETTER' Of Your Selection: ");
}

TEST(MainMenu, AFailedHandOverIsToldAndEndsWithStatusOne) {
  TestSession t;
  t.launcher.fail_with = "NOT FOUND";
  t.terminal.Press("<f10><ret>");
  ASSERT_TRUE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.session.exit_status, 1);
  // The message with its own spaces is 29 characters; 7 blanks before it and 8 after make up a bar
  // of 44.
  EXPECT_EQ(NoticeBarText(t.terminal.LastPresented()),
            std::string(7, ' ') + " CANNOT START KM - NOT FOUND " + std::string(8, ' '));
  // The save comes before the hand-over, so a launch that fails costs no settings.
  EXPECT_NE(t.files.Find("KM.CNF"), nullptr);
}

TEST(StartUp, AFileWithTooFewValuesIsToldOnceThenTheMenuHasTheDefaults) {
  TestSession t;
  t.files.PutFile("KM.CNF", "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
  t.terminal.Press("<ret>");  // answers the notice
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.Bells(), 1);
  // Values are taken in order after the heading line, so the two present fill the first two names
  // and the slots after them keep their defaults.
  EXPECT_EQ(t.session.settings[CategoryNameSlot(1)], "Coffee");
  EXPECT_EQ(t.session.settings[CategoryNameSlot(2)], "Tea");
  EXPECT_EQ(t.session.settings[CategoryNameSlot(3)], "Sale Cat #3");
  EXPECT_EQ(t.session.settings[slot::kCentreComments], "NO");
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 39),
            " Enter '1st LETTER' Of Your Selection: ");
  // Until the operator saves, the file stays as it was.
  EXPECT_EQ(t.files.Bytes("KM.CNF"), "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
}

TEST(StartUp, TheNoticeOfAShortFileNamesHowManyValuesWereMissing) {
  TestSession t;
  t.files.PutFile("KM.CNF", "KOVA-MAXI 2.8\n");  // written on Linux: LF alone
  // No key is pressed, so the run stops at the notice and the menu never covers it.
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  // A heading with no values after it lacks every slot, hence the whole of kSlotCount.
  EXPECT_EQ(NoticeBarText(s),
            "  KM.CNF LACKED " + std::to_string(kSlotCount) + " SETTINGS - DEFAULTS USED ");
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
}

}  // namespace
}  // namespace km::testing
