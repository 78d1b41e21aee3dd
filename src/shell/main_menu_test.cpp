/*
 * Drives the main menu through whole runs started by RunConfigure, with the keys scripted
 * beforehand. RunScreen gives false when the script runs out while the run still waits for a key,
 * so the last presented screen is the one under test. Bells count the refused keys, and comparing
 * the full menu picture shows that nothing was echoed.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "shell/start_up.h"
#include "support/main_menu_pictures.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

TEST(MainMenu, ScreenLayoutAndColours) {
  TestSession t;
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kMenuText));
  EXPECT_TRUE(ColoursAre(s, kMenuColours));
  // The prompt starts at column 22 and is 39 characters wide, so the cursor waits at 22 + 39 = 61.
  EXPECT_TRUE(CursorIs(s, 20, 61, CursorShape::kNormal));
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
}

TEST(MainMenu, InvalidKeysBeepAndEchoNothingWhileLettersReturnToTheMenu) {
  TestSession t;
  t.terminal.Press("x7<up><ret><esc><f1>");
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // Six keys give four bells, so two of them pass in silence.
  EXPECT_EQ(t.terminal.Bells(), 4);
  // The menu as drawn, nothing echoed.
  EXPECT_TRUE(TextIs(t.terminal.LastPresented(), kMenuText));
  EXPECT_TRUE(ColoursAre(t.terminal.LastPresented(), kMenuColours));
}

// Each item's letter, typed in lower case, opens its own function, which is
// found waiting on its first screen; every other letter only beeps.
TEST(MainMenu, EachLetterOpensItsOwnFunctionAndNoOtherLetterIsTaken) {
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
    // A new session for each letter, since the run before it is left inside the opened function.
    TestSession t;
    t.terminal.Press(c.keys);
    EXPECT_FALSE(RunScreen(t, RunConfigure));
    EXPECT_NE(RowText(t.terminal.LastPresented(), c.row).find(c.text), std::string::npos)
        << ScreenDump(t.terminal.LastPresented());
  }

  std::string other_letters;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    bool taken = false;
    for (const Case& c : cases) taken = taken || c.keys[0] == letter;
    if (!taken) other_letters += letter;
  }
  TestSession t;
  t.terminal.Press(other_letters);
  EXPECT_FALSE(RunScreen(t, RunConfigure));
  // Nine letters are taken, so the other 17 must give 17 bells in a single run.
  EXPECT_EQ(t.terminal.Bells(), static_cast<int>(other_letters.size()));
  EXPECT_TRUE(TextIs(t.terminal.LastPresented(), kMenuText));
}

}  // namespace
}  // namespace km::testing
