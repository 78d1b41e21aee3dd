// The printed-output sub-menu in a real terminal: a print style with graphic
// characters, heading blanks, and the paper and envelope choices, each seen
// in "KM.CNF" after F10 at the main menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"

namespace km::e2e {
namespace {

constexpr const char* kSubMenuPrompt = "Enter The 1st 'LETTER' Of Your Selection: ";

::testing::AssertionResult WaitForSubMenu(PtyTerminal& terminal) {
  const auto title = terminal.WaitForText(4, 22, "SET UP FOR VARIED TYPES OF PRINTED OUTPUT");
  if (!title) return title;
  const auto prompt = terminal.WaitForText(15, 20, kSubMenuPrompt);
  if (!prompt) return prompt;
  return WaitForCursor(terminal, 15, 62);
}

// Starts kmconfig and opens the sub-menu from the main menu.
::testing::AssertionResult OpenSubMenu(PtyTerminal& terminal) {
  const auto started = StartKmconfig(terminal);
  if (!started) return started;
  terminal.Type("P");
  return WaitForSubMenu(terminal);
}

TEST(PrintedOutput, PrintStyleAStoresLineAndShadeCharacters) {
  PtyTerminal terminal;
  ASSERT_TRUE(OpenSubMenu(terminal));
  terminal.Type("G");
  ASSERT_TRUE(terminal.WaitForText(20, 28, " CONTINUE OR QUIT (C/Q): "));
  terminal.Type("C");
  ASSERT_TRUE(WaitForScreen(terminal, 6, 24, "MAKE YOUR SELECTION (A/B/C/D/E/F): ", 6, 59));
  // The samples of styles A and D: labels and shades, their lines above
  // and below, as the selection's screen test has them.
  EXPECT_TRUE(WaitUntilTextRowsAre(terminal, R"(
    12|║      ────────────────────────────              ============================ ║ |
    13|║  A - ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒          D - \\\\\\\\\\\\\\////////////// ║ |
    14|║      ────────────────────────────              ============================ ║ |
  )"));

  terminal.Type("A");
  ASSERT_TRUE(WaitForSubMenu(terminal));
  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[14], "\xC4");
  EXPECT_EQ(lines[15], "\xB1");
  EXPECT_EQ(lines[16], "\xB1");
  EXPECT_EQ(terminal.Bells(), 0);
}

TEST(PrintedOutput, HeadingLineKeepsTheBlanksTypedAtItsEnd) {
  PtyTerminal terminal;
  ASSERT_TRUE(OpenSubMenu(terminal));
  terminal.Type("H");
  // The cursor waits behind the 39-character default.
  ASSERT_TRUE(
      WaitForScreen(terminal, 3, 19, "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE", 8, 59));

  ASSERT_TRUE(RetypeField(terminal, 8, 20, 50, "ACME TOOLS   "));
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForSubMenu(terminal));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[32], "ACME TOOLS   ");
  EXPECT_EQ(lines[33], "To Insert Your Own Personal Data");
}

TEST(PrintedOutput, PaperStartingLineAbove15IsRefusedThen15IsTaken) {
  PtyTerminal terminal;
  ASSERT_TRUE(OpenSubMenu(terminal));
  terminal.Type("P");
  ASSERT_TRUE(terminal.WaitForText(18, 26, "MAKE YOUR SELECTION - (A/B): "));
  terminal.Type("B");
  ASSERT_TRUE(WaitForScreen(terminal, 21, 26, "Make Your Selection (0 to 15): ", 21, 57));

  terminal.Type("16");
  ASSERT_TRUE(terminal.WaitForText(21, 57, "16"));
  terminal.Type("<ret>");
  ASSERT_TRUE(WaitForBells(terminal, 1));
  ASSERT_TRUE(WaitForScreen(terminal, 21, 57, "--", 21, 57));  // asked again, empty

  terminal.Type("15");
  ASSERT_TRUE(terminal.WaitForText(21, 57, "15"));
  terminal.Type("<ret>");
  ASSERT_TRUE(WaitForSubMenu(terminal));
  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[28], "NO");
  EXPECT_EQ(lines[29], "15");
  EXPECT_EQ(terminal.Bells(), 1);
}

TEST(PrintedOutput, WindowEnvelopeGoesStraightBackToTheMainMenu) {
  PtyTerminal terminal;
  ASSERT_TRUE(OpenSubMenu(terminal));
  terminal.Type("E");
  ASSERT_TRUE(terminal.WaitForText(20, 26, "MAKE YOUR SELECTION - (A/B): "));
  terminal.Type("A");
  ASSERT_TRUE(
      WaitForScreen(terminal, 21, 19, "Enter TAB Position For Address - (1 to 45): ", 21, 63));
  terminal.Type("12");
  ASSERT_TRUE(terminal.WaitForText(21, 63, "12"));
  // The sub-menu's title went out as one run of text when it was drawn.
  ASSERT_NE(terminal.Output().find("SET UP FOR VARIED TYPES"), std::string::npos);
  const size_t before_enter = terminal.Output().size();
  terminal.Type("<ret>");
  ASSERT_TRUE(terminal.WaitForText(4, 21, kMenuTitle));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  EXPECT_EQ(terminal.Output().find("SET UP FOR VARIED TYPES", before_enter), std::string::npos)
      << "the sub-menu was drawn on the way";

  std::vector<std::string> lines;
  ASSERT_TRUE(SaveAndReadSettings(terminal, &lines));
  EXPECT_EQ(lines[30], "12");
  EXPECT_EQ(terminal.Bells(), 0);
}

}  // namespace
}  // namespace km::e2e
