#include "shell/reset_to_defaults.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/start_up.h"
#include "support/main_menu_pictures.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

TEST(ResetToDefaults, ResetDeletesTheFileAtOnceAndAfterAnyKeyHandsOverWithoutSaving) {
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
  EXPECT_TRUE(CursorIs(s, 7, 72, CursorShape::kNormal));
  // The file the start created, then its reset, on record.
  ASSERT_EQ(t.journal.entries.size(), 2U);
  EXPECT_EQ(FieldOf(t.journal.entries[1], "MESSAGE_ID"),
            KindInfo(RecordKind::kSettingsReset).message_id);

  TestSession after_key;
  after_key.terminal.Press("r<down>");  // any key, extended too
  ASSERT_TRUE(RunScreen(after_key, RunConfigure));
  EXPECT_EQ(after_key.files.Find("KM.CNF"), nullptr);
  EXPECT_EQ(after_key.launcher.calls, 1);
}

}  // namespace
}  // namespace km::testing
