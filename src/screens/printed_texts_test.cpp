/*
 * Checks the last-line, heading and footer screens from two sides: the picture they show while
 * waiting for input, and the text they leave in the settings. Runs without keys stop in the first
 * field and give the entry picture; runs with keys go on until the screen returns. Overlong texts
 * appear in several tests, because a field cuts them when it is edited. The footer test reuses the
 * heading picture with a few rows replaced, so the heading picture is the base for both screens.
 */
#include "screens/printed_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// The field runs over columns 1 to 79 below the help text.
constexpr std::string_view kLastLineText = R"(
  |                                                                                |
  |         ╔══════════════════════════════════════════════════════════╗           |
  |         ║         CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE        ║           |
  |         ╚══════════════════════════════════════════════════════════╝           |
  |                                                                                |
  |    ╔════════════════════════════════════════════════════════════════════╗      |
  |    ║                                                                    ║      |
  |    ║      This routine allows you to change the last printed line on    ║      |
  |    ║      each invoice to whatever you wish to have printed there.      ║      |
  |    ║                                                                    ║      |
  |    ║      Your entry will appear on the invoice EXACTLY as you enter    ║      |
  |    ║      it below (no auto-centering). To erase the entire entry,      ║      |
  |    ║      use the Repeat Backspace, or hit 'Home' and then use the      ║      |
  |    ║      Delete Key. Erasing the entire entry will print a 'Blank'     ║      |
  |    ║      line on the invoice in place of the entry.                    ║      |
  |    ║                                                                    ║      |
  |    ╚════════════════════════════════════════════════════════════════════╝      |
  |                                                                                |
  |                                                                                |
  |Sales Rep.: ____--------------------------------------------------------------- |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// One letter per cell, matching kLastLineText. Row 20 has 79 y cells and a single W at its end,
// which shows that the field stops one column short of the screen's edge.
constexpr std::string_view kLastLineColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(LastLineScreen, LayoutAndTheFieldAcrossColumnsOneTo79) {
  TestSession t;
  // The text has 16 characters. In a field that starts in column 1 it leaves 63 cells for the
  // dashes, up to column 79. The underscores belong to the stored text and are not fill
  // characters.
  t.session.settings[slot::kLastLine] = "Sales Rep.: ____";
  // No key is pressed, so the screen is still waiting in its field: RunScreen gives false and the
  // picture is the one seen on entry.
  EXPECT_FALSE(RunScreen(t, LastLineScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kLastLineText));
  EXPECT_TRUE(ColoursAre(s, kLastLineColours));
  // Editing starts behind the stored text, so 16 characters put the cursor in column 17. The shape
  // shows that the editor begins in overwrite mode.
  EXPECT_TRUE(CursorIs(s, 20, 17, CursorShape::kOverwrite));
}

TEST(LastLineScreen, ALongerStoredTextIsCutToTheField) {
  TestSession t;
  // 83 characters for a field of 79. The tail uses other letters than the rest, so the result also
  // shows which end was cut.
  t.session.settings[slot::kLastLine] = std::string(79, 'x') + "TAIL";
  t.terminal.Press("<ret>");
  // True this time, because Enter ends the entry and the screen returns.
  EXPECT_TRUE(RunScreen(t, LastLineScreen));
  // Enter alone is enough to shorten the slot, since the screen writes the field back without
  // asking whether anything was typed. The text has no trailing blanks, so the trimming removes
  // nothing and the cut alone explains the new length.
  EXPECT_EQ(t.session.settings[slot::kLastLine], std::string(79, 'x'));
}

// Each line padded with dashes to its 50 cells, a longer one cut; editing
// starts on line 1, behind its text.
constexpr std::string_view kHeadingText = R"(
  |                                                                                |
  |    ╔═════════════════════════════════════════════════════════════════════╗     |
  |    ║             HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE            ║     |
  |    ╚═════════════════════════════════════════════════════════════════════╝     |
  |                                                                                |
  |    ╔═════════════════════════════════════════════════════════════════════╗     |
  |    ║                                                                     ║     |
  |    ║   Line #1:   ACME LTD------------------------------------------     ║     |
  |    ║   Line #2:   LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL     ║     |
  |    ║   Line #3:   --------------------------------------------------     ║     |
  |    ║   Line #4:   line 35-------------------------------------------     ║     |
  |    ║   Line #5:   line 36-------------------------------------------     ║     |
  |    ║   Line #6:   line 37-------------------------------------------     ║     |
  |    ║                                                                     ║     |
  |    ╚═════════════════════════════════════════════════════════════════════╝     |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |        ╔═════════════════════════════════════════════════════════════╗         |
  |        ║     CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN     ║         |
  |        ╚═════════════════════════════════════════════════════════════╝         |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// The y cells cover just the eight characters of each "Line #n:" label in columns 9 to 16. The 50
// cells of each field have the same letter as the inside of the frame, so only kHeadingText shows
// where a field begins and ends. The R cells form the frame around the notice on rows 19 to 21.
constexpr std::string_view kHeadingColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRWWWWWWWWW|
  |WWWWWWWWRRRwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwRRRWWWWWWWWW|
  |WWWWWWWWRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// Covers the lengths that the padding has to handle: a short text, one longer than the field and
// an empty one.
TEST(TextLinesScreens, HeadingLayoutShowsEachLinePaddedToFiftyCells) {
  TestSession t;
  t.session.settings[slot::Heading(1)] = "ACME LTD";
  // 53 characters, of which the screen may show only the first 50. The cursor never gets to this
  // line here, so the cut seen is the one made while drawing and not the editor's.
  t.session.settings[slot::Heading(2)] = std::string(50, 'L') + "CUT";
  // An empty line must appear as 50 dashes, so the operator can still see where the field is.
  t.session.settings[slot::Heading(3)] = "";
  for (int line = 4; line <= slot::kPrintedLineCount; ++line) {
    const int heading = slot::Heading(line);
    t.session.settings[heading] = "line " + std::to_string(heading);
  }
  t.session.settings[slot::Footer(1)] = "FOOTER, NOT SHOWN";
  EXPECT_FALSE(RunScreen(t, HeadingLinesScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kHeadingText));
  EXPECT_TRUE(ColoursAre(s, kHeadingColours));
  EXPECT_TRUE(CursorIs(s, 8, 28, CursorShape::kOverwrite));
}

TEST(TextLinesScreens, FooterHasItsOwnTitleAndSlotsAndCutsLongLines) {
  TestSession t;
  // The decoy for the opposite mix-up. It must neither appear on the footer screen nor be changed
  // by it, and the last check of this test looks at the slot again.
  t.session.settings[slot::Heading(1)] = "HEADING, NOT SHOWN";
  t.session.settings[slot::Footer(1)] = "THANK YOU";
  t.session.settings[slot::Footer(2)] = std::string(50, 'F') + "CUT";
  t.terminal.Press("<ret><f1>");
  // Called directly instead of through RunScreen, because the returned value itself is checked.
  // The script must therefore hold enough keys to end the screen.
  EXPECT_EQ(FooterLinesScreen(t.session), SubScreenEnd::kShowSubMenu);
  const ScreenImage& s = t.terminal.LastPresented();
  // The heading screen's layout with the footer's title and lines, as F1 is
  // pressed on line 2.
  const std::string footer_text = WithRows(kHeadingText, R"(
     3|    ║            FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC.           ║     |
     8|    ║   Line #1:   THANK YOU-----------------------------------------     ║     |
     9|    ║   Line #2:   FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF     ║     |
    11|    ║   Line #4:   --------------------------------------------------     ║     |
    12|    ║   Line #5:   --------------------------------------------------     ║     |
    13|    ║   Line #6:   --------------------------------------------------     ║     |
  )");
  const std::string footer_colours(kHeadingColours);  // the same colours
  EXPECT_TRUE(TextIs(s, footer_text));
  EXPECT_TRUE(ColoursAre(s, footer_colours));
  EXPECT_TRUE(CursorIs(s, 9, 70, CursorShape::kOverwrite));
  // The dashes are for display only. Had the padded text been stored, this slot would hold 50
  // characters instead of 9.
  EXPECT_EQ(t.session.settings[slot::Footer(1)], "THANK YOU");
  // Here the slot itself is shortened, unlike in the heading test, because the cursor was on this
  // line. F1 stores the field just as Enter does, so leaving with it does not bring back the
  // longer text.
  EXPECT_EQ(t.session.settings[slot::Footer(2)], std::string(50, 'F'));
  EXPECT_EQ(t.session.settings[slot::Heading(1)], "HEADING, NOT SHOWN");
}

}  // namespace
}  // namespace km::testing
