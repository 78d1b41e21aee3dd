// An operator's usual run from start to hand-over: rename a sales category
// with the terminal's editing keys, go back to the menu, save and leave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"

namespace km::e2e {
namespace {

TEST(TypicalRun, RenameACategoryThenSaveWithF10AtTheMenu) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("c");  // lower case chooses as upper case does
  ASSERT_TRUE(terminal.WaitForText(3, 25, " RENAME ALL SALES CATEGORIES "));
  ASSERT_TRUE(terminal.WaitForText(8, 15, "Enter New Name For Sales Category #1:  "));
  // The full 11-character name puts the cursor behind it.
  ASSERT_TRUE(WaitForCursor(terminal, 8, 65));
  // The cursor stands there before the frame is drawn to its right edge.
  EXPECT_TRUE(WaitUntilTextRowsAre(terminal, R"(
     8|           ║  Enter New Name For Sales Category #1:  Sale Cat #1  ║             |
  )"));

  ASSERT_TRUE(RetypeField(terminal, 8, 54, 11, "Hardware"));  // dashes fill the rest
  // The name being edited in yellow.
  EXPECT_TRUE(ColourRowsAre(terminal, R"(
     8|WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggyyyyyyyyyyywwwWWWWWWWWWWWWW|
  )"));
  terminal.Type("<ret>");
  ASSERT_TRUE(WaitForCursor(terminal, 9, 65));

  // F10 on a settings screen only goes back to the menu; nothing is saved yet.
  terminal.Type("<f10>");
  ASSERT_TRUE(terminal.WaitForText(4, 21, kMenuTitle));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_EQ(terminal.StandInRecord(), "");

  ASSERT_TRUE(SaveAndReadFile(terminal, &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Hardware"}}));
  EXPECT_EQ(terminal.Bells(), 0);
}

}  // namespace
}  // namespace km::e2e
