// The settings screens' fields in a real terminal: the control keys are
// editing keys there (the pty's signal and flow-control keys must not get in
// the way), and the fields refuse what they do not take with the bell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"

namespace km::e2e {
namespace {

// Ctrl-S and Ctrl-Q are flow control on a fresh pty and Ctrl-C its interrupt;
// in the category field they move, clear and move on instead.
TEST(SettingsScreens, ControlKeysEditTheCategoryField) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("C");
  // The cursor waits behind "Sale Cat #1".
  ASSERT_TRUE(WaitForScreen(terminal, 3, 25, " RENAME ALL SALES CATEGORIES ", 8, 65));

  struct Step {
    const char* name;
    std::string keys;
    int col;           // where the cursor then stands on row 8
    const char* text;  // and what the field shows
  };
  const Step steps[] = {
      {"Home", "<c-q><c-s>", 54, "Sale Cat #1"},
      {"Right", "<c-d>", 55, "Sale Cat #1"},
      {"End", "<c-q><c-d>", 65, "Sale Cat #1"},
      {"Left twice", "<c-s><c-s>", 63, "Sale Cat #1"},
      {"clear to the end", "<c-q><c-y>", 63, "Sale Cat --"},
      {"typed", "Z", 64, "Sale Cat Z-"},
  };
  // Each step changes the text or moves the cursor, so the waits below
  // cannot be met by the screen of the step before.
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + ": " + step.keys);
    terminal.Type(step.keys);
    ASSERT_TRUE(WaitForScreen(terminal, 8, 54, step.text, 8, step.col));
  }
  EXPECT_EQ(terminal.Bells(), 0);

  // Ctrl-Y without the prefix is no editing key: the bell, nothing else.
  terminal.Type("<c-y>");
  ASSERT_TRUE(WaitForBells(terminal, 1));
  terminal.Type("<c-c>");  // PgDn: on to category 2
  ASSERT_TRUE(WaitForCursor(terminal, 9, 65));
  EXPECT_TRUE(terminal.Running());
  EXPECT_TRUE(TextRowsAre(terminal, R"(
     8|           ║  Enter New Name For Sales Category #1:  Sale Cat Z-  ║             |
  )"));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[1], "Sale Cat Z");
  EXPECT_EQ(lines[2], "Sale Cat #2");
  EXPECT_EQ(terminal.Bells(), 1);
}

TEST(SettingsScreens, StartingNumberFieldRefusesALetterAndABlank) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("N");
  // The cursor waits behind the customer number "1".
  ASSERT_TRUE(WaitForScreen(terminal, 3, 25, "SET STARTING NUMBERS & COPIES", 8, 61));

  terminal.Type("a");
  ASSERT_TRUE(WaitForBells(terminal, 1));
  terminal.Type(" ");
  ASSERT_TRUE(WaitForBells(terminal, 2));
  EXPECT_TRUE(TextRowsAre(terminal, R"(
     8|      ║        Enter 'STARTING' Customer ID Number.....:   1-----        ║      |
  )"));
  // A digit behind them is taken, so neither refused key is still on its way.
  terminal.Type("5");
  ASSERT_TRUE(terminal.WaitForText(8, 60, "15----"));
  EXPECT_TRUE(WaitForCursor(terminal, 8, 62));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[12], "15");
  EXPECT_EQ(terminal.Bells(), 2);
}

// A tax flag must read YES or NO before any key, F1 included, leaves it.
TEST(SettingsScreens, TaxFlagHoldingYRefusesF1UntilItReadsYes) {
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", SettingsFileWith({{45, "NO"}}));
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("S");
  ASSERT_TRUE(WaitForScreen(terminal, 14, 32, "CONTUNUE? (Y/N): ", 14, 49));
  terminal.Type("Y");
  // The cursor waits behind the rate ".05".
  ASSERT_TRUE(WaitForScreen(terminal, 3, 25, " RESET SALES TAX PARAMETERS ", 8, 61));
  terminal.Type("<ret>");
  ASSERT_TRUE(WaitForCursor(terminal, 9, 60));  // behind category 1's "NO"

  terminal.Type("<bs><bs>Y");
  ASSERT_TRUE(WaitForScreen(terminal, 9, 58, "Y--", 9, 59));
  EXPECT_EQ(terminal.Bells(), 0);

  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForBells(terminal, 1));
  // Still in the same field: the letters typed next complete it.
  terminal.Type("ES");
  ASSERT_TRUE(WaitForScreen(terminal, 9, 58, "YES", 9, 61));
  EXPECT_TRUE(TextRowsAre(terminal, R"(
     3|                       ║ RESET SALES TAX PARAMETERS   ║                         |
  )"));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[45], "YES");
  EXPECT_EQ(lines[46], "YES");
  EXPECT_EQ(terminal.Bells(), 1);
}

}  // namespace
}  // namespace km::e2e
