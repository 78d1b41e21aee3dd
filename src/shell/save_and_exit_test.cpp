#include "shell/save_and_exit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/kmcnf_run.h"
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
  t.terminal.Press("<f1>");  // let the menu appear, then make the disk full
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  t.files.fail_replaces_with = ENOSPC;
  t.terminal.Press("<f10>");
  EXPECT_FALSE(RunScreen(t, MainMenu));
  EXPECT_EQ(NoticeBarText(t.terminal.LastPresented()),
            std::string(6, ' ') + " SETTINGS NOT SAVED - DISK FULL " + std::string(6, ' '));
  t.terminal.Press("<ret>");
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

// Another writer changed the file after the load (kmcnf while this run could
// not lock, an editor): F10 tells it and saves nothing, the edits stay, and
// the next F10 saves over the change knowingly.
TEST(SaveAndExit, AChangeAnotherWriterMadeIsToldOnceAndTheNextF10SavesOverIt) {
  const struct {
    const char* name;
    std::function<void(FakeFileSystem&)> change;
    const char* old_copies;  // as the save's record has it: the other writer's
  } changes[] = {
      {"another value",
       [](FakeFileSystem& files) {
         files.PutFile("KM.CNF", DefaultsWith({{slot::kCopies, "5"}}));
       },
       "5"},
      {"the file deleted", [](FakeFileSystem& files) { (void)files.Remove("KM.CNF", nullptr); },
       "1"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    TestSession t;
    t.terminal.Press("<f1>");  // the menu appears, the file loaded
    EXPECT_FALSE(RunScreen(t, RunConfigure));
    t.session.settings[slot::kCopies] = "3";  // the operator's edit
    c.change(t.files);
    const std::string changed = t.files.Bytes("KM.CNF");
    t.journal.entries.clear();  // the file the start created

    t.terminal.Press("<f10>");
    EXPECT_FALSE(RunScreen(t, MainMenu));
    EXPECT_EQ(NoticeBarText(t.terminal.LastPresented()),
              " KM.CNF CHANGED ELSEWHERE - F10 AGAIN SAVES ");
    EXPECT_EQ(t.files.Bytes("KM.CNF"), changed);
    EXPECT_EQ(t.session.settings[slot::kCopies], "3");
    EXPECT_EQ(t.launcher.calls, 0);
    EXPECT_TRUE(t.journal.entries.empty());

    t.terminal.Press("<ret><f10>");
    EXPECT_TRUE(RunScreen(t, MainMenu));
    EXPECT_EQ(t.launcher.calls, 1);
    EXPECT_EQ(t.files.Bytes("KM.CNF"), FormatSettings(t.session.settings));
    // Recorded against the file as the other writer left it.
    ASSERT_EQ(t.journal.entries.size(), 1U);
    EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_SETTING"), "copies");
    EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_OLD_VALUE"), c.old_copies);
    EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_NEW_VALUE"), "3");
  }
}

// A save that failed only after its rename left this run's own file in
// place, which the next F10 does not take for another writer's change. The
// change stands, and is recorded once.
TEST(SaveAndExit, ASaveThatFailedAfterItsRenameIsNoOtherWritersChange) {
  TestSession t;
  t.terminal.Press("<f1>");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  t.journal.entries.clear();  // the file the start created
  t.session.settings[slot::kCopies] = "3";
  t.files.fail_replaces_with = EIO;
  t.files.replace_before_failing = true;
  t.terminal.Press("<f10><ret>");
  EXPECT_FALSE(RunScreen(t, MainMenu));
  ASSERT_EQ(t.journal.entries.size(), 1U);
  EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_SETTING"), "copies");
  t.files.fail_replaces_with = 0;
  t.terminal.Press("<f10>");
  EXPECT_TRUE(RunScreen(t, MainMenu));
  EXPECT_EQ(t.launcher.calls, 1);
  EXPECT_EQ(t.files.Bytes("KM.CNF"), FormatSettings(t.session.settings));
  EXPECT_EQ(t.journal.entries.size(), 1U) << "the second save changed nothing";
}

TEST(SaveAndExit, AFailedHandOverIsToldAndEndsWithStatusOne) {
  TestSession t;
  t.launcher.fail_with = LaunchFailure{LaunchFailure::Kind::kSystem, ENOENT};
  t.terminal.Press("<f10><ret>");
  ASSERT_TRUE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.session.exit_status, 1);
  EXPECT_EQ(NoticeBarText(t.terminal.LastPresented()),
            std::string(7, ' ') + " CANNOT START KM - NOT FOUND " + std::string(8, ' '));
  EXPECT_NE(t.files.Find("KM.CNF"), nullptr);
}

}  // namespace
}  // namespace km::testing
