#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/screen_script.h"

namespace km {
namespace {

using testing::FieldOf;
using testing::NoticeBarText;
using testing::RunScreen;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

TEST(StartUp, SettingsEditedElsewhereAreToldAndLeftAlone) {
  // Another kmconfig, or kmcnf in the middle of a change.
  for (const SettingsLock::Result elsewhere :
       {SettingsLock::Result::kEditing, SettingsLock::Result::kBusy}) {
    SCOPED_TRACE(static_cast<int>(elsewhere));
    TestSession t;
    t.files.PutFile(".KM.CNF.save-123456", "another program's save under way");
    t.lock.answer = elsewhere;
    t.terminal.Press(ExtendedKey(scan::kF10));
    int status = -1;
    try {
      status = RunConfigure(t.session);
    } catch (const ScriptExhausted&) {
      FAIL() << "waited for more than one key";
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 22, 37),
              " SETTINGS ARE BEING EDITED ELSEWHERE ");
    EXPECT_EQ(t.terminal.Bells(), 1);
    EXPECT_EQ(t.launcher.calls, 0);
    // Waited for as long as a change of kmcnf may take.
    EXPECT_EQ(t.lock.calls, std::vector<std::string>{"TakeForEditing KM.CNF 2000"});
    // Not even looked at: not created, nor another's save taken for a leftover.
    EXPECT_EQ(t.files.calls, std::vector<std::string>{});
    EXPECT_EQ(t.files.Paths(), std::set<std::string>{".KM.CNF.save-123456"});
    EXPECT_TRUE(t.journal.entries.empty());
  }
}

// A settings file the start writes is on record: made where there was none,
// or over a file of another version or product, whose first line is kept.
TEST(StartUp, TheJournalRecordsAFileCreatedOrReplaced) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    const char* kind;  // "" for no record
    std::optional<std::string> first_line;
  } cases[] = {
      {"missing", std::nullopt, "file-created", std::nullopt},
      {"another version", "KOVA-MAXI 2.7\r\nrest", "file-replaced", "KOVA-MAXI 2.7"},
      {"settings", testing::DefaultsWith(), "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    if (c.file) t.files.PutFile("KM.CNF", *c.file);
    EXPECT_FALSE(RunScreen(t, RunConfigure));  // the menu waits for a key
    if (std::string_view(c.kind).empty()) {
      EXPECT_TRUE(t.journal.entries.empty());
      continue;
    }
    ASSERT_EQ(t.journal.entries.size(), 1U);
    const std::optional<std::string> id = FieldOf(t.journal.entries[0], "MESSAGE_ID");
    EXPECT_EQ(id, KindInfo(std::string_view(c.kind) == "file-created" ? RecordKind::kFileCreated
                                                                      : RecordKind::kFileReplaced)
                      .message_id);
    EXPECT_EQ(FieldOf(t.journal.entries[0], "KM_FIRST_LINE"), c.first_line);
  }
}

TEST(StartUp, TheLockIsHeldForTheRunAndGoneAfter) {
  TestSession waiting;
  EXPECT_FALSE(RunScreen(waiting, RunConfigure));  // the menu waits for a key
  EXPECT_TRUE(waiting.lock.Held());

  TestSession t;
  t.terminal.Press(ExtendedKey(scan::kF10));
  ASSERT_EQ(RunConfigure(t.session), 0);  // the stand-in launcher took over
  EXPECT_FALSE(t.lock.Held());
  EXPECT_EQ(t.lock.calls, (std::vector<std::string>{"TakeForEditing KM.CNF 2000", "Release"}));
}

TEST(StartUp, AFileWithTooFewValuesIsToldOnceThenTheMenuHasTheDefaults) {
  TestSession t;
  t.files.PutFile("KM.CNF", "KOVA-MAXI 2.8\r\nCoffee\r\nTea\r\n");
  t.terminal.Press("<ret>");  // answers the notice
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  EXPECT_EQ(t.terminal.Bells(), 1);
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
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(NoticeBarText(s),
            "  KM.CNF LACKED " + std::to_string(kSlotCount) + " SETTINGS - DEFAULTS USED ");
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
}

// A run that cannot take the lock (a lock file it may not open) says so on
// its first screen and goes on; a save's leftovers are then another writer's
// to clear, and stay.
TEST(StartUp, ALockThatCannotBeTakenIsToldFirstAndTheRunGoesOn) {
  for (const bool dismissed : {false, true}) {
    SCOPED_TRACE(dismissed ? "after the key" : "the first screen");
    TestSession t;
    t.files.PutFile(".KM.CNF.save-123456", "another program's save under way");
    t.lock.answer = SettingsLock::Result::kFailed;
    t.lock.failure = {LockFailure::Kind::kSystem, EACCES};
    if (dismissed) t.terminal.Press("<ret>");
    EXPECT_FALSE(RunScreen(t, RunConfigure));
    const ScreenImage& screen = t.terminal.LastPresented();
    if (dismissed) {
      EXPECT_EQ(TextAt(screen, 20, 22, 39), " Enter '1st LETTER' Of Your Selection: ");
    } else {
      EXPECT_EQ(
          NoticeBarText(screen),
          std::string(3, ' ') + " KM.CNF NOT LOCKED - PERMISSION DENIED " + std::string(2, ' '));
      EXPECT_EQ(t.terminal.Bells(), 1);
    }
    EXPECT_NE(t.files.Find("KM.CNF"), nullptr);  // loaded, here created, all the same
    EXPECT_NE(t.files.Find(".KM.CNF.save-123456"), nullptr);
  }
}

}  // namespace
}  // namespace km
