// The main menu as a real terminal shows it: every text where it belongs, in
// its colours, under the terminals an operator is likely to use; the same
// pictures as the menu's screen test.

#include <gtest/gtest.h>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "support/main_menu_pictures.h"

namespace km::e2e {
namespace {

using testing::kMenuColours;
using testing::kMenuText;

TEST(MainMenu, ShowsEveryTextInItsColours) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  EXPECT_TRUE(TextIs(terminal, kMenuText));
  EXPECT_TRUE(ColoursAre(terminal, kMenuColours));
  // Waiting for the letter right behind the prompt, with a visible cursor.
  EXPECT_EQ(terminal.CursorRow(), 20);
  EXPECT_EQ(terminal.CursorCol(), 61);
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Bells(), 0);
  EXPECT_FALSE(terminal.InAltScreen());  // the menu is drawn on the normal screen
}

// With eight colours the bright inks become bold; the layout is the same.
TEST(MainMenu, ShowsBrightColoursAsBoldOnEightColourTerminals) {
  for (const char* term : {"xterm", "linux"}) {
    SCOPED_TRACE(term);
    PtyTerminal terminal;
    ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(term)));
    EXPECT_TRUE(TextIs(terminal, kMenuText));
    EXPECT_TRUE(ColoursAre(terminal, kMenuColours, BrightInk::kBold));
    EXPECT_FALSE(terminal.CellAt(9, 26).bold) << "light grey is not a bright colour";
  }
}

}  // namespace
}  // namespace km::e2e
