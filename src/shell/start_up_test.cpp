#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "platform/settings_lock.h"
#include "support/scripted_terminal.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::ScriptExhausted;
using testing::TempFolder;
using testing::TestSession;
using testing::TextAt;

TEST(StartUp, SettingsEditedElsewhereAreToldAndLeftAlone) {
  TempFolder folder;
  folder.Write(".KM.CNF.save-123456", "another program's save under way");
  SettingsLock elsewhere;  // another kmconfig, or kmcnf in the middle of a change
  ASSERT_EQ(elsewhere.Take("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);

  TestSession t;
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
  EXPECT_EQ(t.terminal.bells(), 1);
  EXPECT_EQ(t.launcher.calls, 0);
  EXPECT_FALSE(folder.Exists("KM.CNF"));              // not even created
  EXPECT_TRUE(folder.Exists(".KM.CNF.save-123456"));  // nor its save disturbed
}

TEST(StartUp, TheLockIsHeldForTheRunAndGoneAfter) {
  TempFolder folder;
  TestSession t;
  t.terminal.Press(ExtendedKey(scan::kF10));
  ASSERT_EQ(RunConfigure(t.session), 0);  // the stand-in launcher took over
  SettingsLock after;
  EXPECT_EQ(after.Take("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
}

}  // namespace
}  // namespace km
