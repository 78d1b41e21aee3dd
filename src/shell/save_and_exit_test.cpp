#include "shell/save_and_exit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "settings/slot_map.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/main_menu_pictures.h"
#include "support/screen_script.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

TEST(SaveAndExit, FirstStartWritesDefaultsAndF10SavesAndHandsOver) {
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
  EXPECT_EQ(t.files.Bytes("KM.CNF"), TestDataFile("factory_defaults.cnf"));
}

TEST(SaveAndExit, AFailedSaveKeepsTheRunAndDoesNotHandOver) {
  TestSession t;
  t.terminal.Press("<f1>");  // let the menu appear, then put a folder in the file's place
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  t.files.PutFolder("KM.CNF");
  t.terminal.Press("<f10><ret>");
  EXPECT_FALSE(RunScreen(t, MainMenu));
  EXPECT_EQ(t.launcher.calls, 0);
  EXPECT_FALSE(t.session.Ended());
  // Back at the menu after the notice.
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 39),
            " Enter '1st LETTER' Of Your Selection: ");
}

// What the journal keeps of a save: each setting it changed against the file
// as loaded, nothing for one that failed or changed nothing.
TEST(SaveAndExit, TheJournalRecordsEachSettingTheSaveChanged) {
  TestSession t;
  t.files.PutFile("KM.CNF", TestDataFile("factory_defaults.cnf"));
  t.terminal.Press("<f1>");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // As the screens leave them.
  t.session.settings[slot::kTaxRate] = ".07";
  t.session.settings[slot::Heading(1)] = "ACME TOOLS";
  t.files.fail_replaces_with = ENOSPC;
  t.terminal.Press("<f10><ret>");
  EXPECT_FALSE(RunScreen(t, MainMenu));
  EXPECT_TRUE(t.journal.entries.empty()) << "not saved, not recorded";

  t.files.fail_replaces_with = 0;
  t.terminal.Press("<f10>");
  ASSERT_TRUE(RunScreen(t, MainMenu));
  ASSERT_EQ(t.journal.entries.size(), 2U);
  EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_SETTING"), "heading-1");
  EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_CHANGES"), "2");
  EXPECT_EQ(FieldOf(t.journal.entries[1], "MESSAGE"), "tax-rate changed from .05 to .07 in KM.CNF");

  TestSession unchanged;
  unchanged.files.PutFile("KM.CNF", TestDataFile("factory_defaults.cnf"));
  unchanged.terminal.Press("<f10>");
  ASSERT_TRUE(RunScreen(unchanged, RunConfigure));
  EXPECT_TRUE(unchanged.journal.entries.empty());
}

TEST(SaveAndExit, AFailedHandOverIsToldAndEndsWithStatusOne) {
  TestSession t;
  t.launcher.fail_with = "NOT FOUND";
  t.terminal.Press("<f10><ret>");
  ASSERT_TRUE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.session.exit_status, 1);
  EXPECT_EQ(NoticeBarText(t.terminal.LastPresented()),
            std::string(7, ' ') + " CANNOT START KM - NOT FOUND " + std::string(8, ' '));
  EXPECT_NE(t.files.Find("KM.CNF"), nullptr);
}

}  // namespace
}  // namespace km::testing
