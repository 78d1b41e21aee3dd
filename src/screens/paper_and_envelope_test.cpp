/*
 * Plays key presses into a TestSession, runs the paper or the envelope screen, and compares the
 * last picture presented with a drawn one. A full screen is held as two grids of 25 rows by 80
 * columns, one with the characters and one with a colour letter for each cell. A test that goes
 * one key further starts from the same grids and swaps only the rows that change, through
 * WithRows. The cursor's place and shape are checked with each picture, and the stored settings
 * are checked where a second question follows the choice.
 */
#include "screens/paper_and_envelope.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Rows and columns count from 1, starting with the blank row under the opening bracket, so the
// picture can be read against CursorIs. The prompt on row 18 takes columns 26 to 53, one blank
// follows, and the answer goes to column 55. Rows 19 to 22 are empty inside the frame and leave
// room for the starting line question. The spelling and the double blanks are part of the expected
// text and must match what the screen writes.
constexpr std::string_view kPaperText = R"(
  |                                                                                |
  |    ╔════════════════════════════════════════════════════════════════════╗      |
  |    ║                                                                    ║      |
  |    ║                USE PLAIN PAPER OR PRINTED STATIONERY               ║      |
  |    ║                                                                    ║      |
  |    ║   KOVA-MAXI offers the ability to print Invoices and Statements on ║      |
  |    ║   ordinary  8.5 x 11  continous form computer paper, upon which it ║      |
  |    ║   creates a kind of Letterhead containing your return address.     ║      |
  |    ║                                                                    ║      |
  |    ║   But it also has the ability to skip printing the Letterhead and  ║      |
  |    ║   allow the use of Pre-Printed User's Stationery for the printing  ║      |
  |    ║   of Invoices and Statements (providing the Pre-Printed Letterhead ║      |
  |    ║   is completely contained within the top 15 lines of a page).      ║      |
  |    ║                                                                    ║      |
  |    ║       A - Use Blank Unprinted Paper for Invoices & Statements      ║      |
  |    ║       B - Use Pre-Printed Stationery for Invoices & Statements     ║      |
  |    ║                                                                    ║      |
  |    ║                    MAKE YOUR SELECTION - (A/B):                    ║      |
  |    ║                                                                    ║      |
  |    ║                                                                    ║      |
  |    ║                                                                    ║      |
  |    ║                                                                    ║      |
  |    ╚════════════════════════════════════════════════════════════════════╝      |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// One letter for each cell, laid over kPaperText. W lies outside the frame, w is the frame, the
// title and the two choices, y is the help text and the prompt, and b and g are the two bottom
// rows. Blank cells have a colour too: the help blocks are y as far as column 72, even on row 8,
// where the words end earlier.
constexpr std::string_view kPaperColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// With no key pressed the screen stays at its first question, and RunScreen is expected to return
// false. The test for B builds on these two grids, so a change to the help text has to be made
// only once, in the grids.
TEST(PaperScreen, HelpAndTheChoice) {
  TestSession t;
  EXPECT_FALSE(RunScreen(t, PaperScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kPaperText));
  EXPECT_TRUE(ColoursAre(s, kPaperColours));
  // The colon is in column 53, so the answer belongs one blank behind it, in column 55. The normal
  // shape goes with a question that a single key answers; the entry of a number is expected to
  // have the overwrite shape.
  EXPECT_TRUE(CursorIs(s, 18, 55, CursorShape::kNormal));
}

// Catches the screen between the choice of B and the entry of the starting line. Only one key is
// sent, so the second question is still open when the picture and the settings are read.
TEST(PaperScreen, BAsksForTheStartingLine) {
  TestSession t;
  // The small letter has to count as B: the picture below expects the capital in column 55.
  t.terminal.Press("b");
  EXPECT_FALSE(RunScreen(t, PaperScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  // The chosen B in bright white behind the yellow prompt, the starting line
  // asked for right behind its prompt.
  const std::string starting_line_text = WithRows(kPaperText, R"(
    18|    ║                    MAKE YOUR SELECTION - (A/B): B                  ║      |
    20|    ║         BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?       ║      |
    21|    ║                    Make Your Selection (0 to 15): --               ║      |
  )");
  // Row 18 is not listed, although B now shows on it: column 55 is already w in kPaperColours, and
  // that is the colour of the chosen letter. The question on row 20 is y from column 15 and the
  // prompt on row 21 from column 26. The two dashes behind that prompt are w, so the y run ends at
  // the colon.
  const std::string starting_line_colours = WithRows(kPaperColours, R"(
    20|WWWWwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwWWWWWW|
    21|WWWWwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwWWWWWW|
  )");
  EXPECT_TRUE(TextIs(s, starting_line_text));
  EXPECT_TRUE(ColoursAre(s, starting_line_colours));
  // The prompt on row 21 ends with its colon in column 55, so the entry begins on the first dash,
  // in column 57. Two dashes are enough, since the largest value is 15.
  EXPECT_TRUE(CursorIs(s, 21, 57, CursorShape::kOverwrite));
  // The letterhead is already off and the old starting line gone while asking.
  EXPECT_EQ(t.session.settings[slot::kLetterhead], "NO");
  // The order of steps matters here: B has to change the settings before the number is asked for.
  // The TAB position works the other way round and keeps its old value while its question is open.
  EXPECT_EQ(t.session.settings[slot::kStartingLine], "");
}

// The frame is one column wider than on the paper screen, with its right edge in column 75 in
// place of 74, and the prompt is two rows lower, on row 20. The answer still goes to column 55,
// because the prompt has the same words and the same start in column 26. Of the empty rows below
// it, row 21 takes the TAB question.
constexpr std::string_view kEnvelopeText = R"(
  |                                                                                |
  |    ╔═════════════════════════════════════════════════════════════════════╗     |
  |    ║                                                                     ║     |
  |    ║                USE WINDOW ENVELOPES OR MAILING LABELS               ║     |
  |    ║                                                                     ║     |
  |    ║  KOVA offers the ability to use Mailing Labels or Window Envelopes  ║     |
  |    ║  for mailing out your Invoices, Customer Statements, and Reports.   ║     |
  |    ║                                                                     ║     |
  |    ║  With Window Envelopes, the Customer's Address  must be positioned  ║     |
  |    ║  on the KOVA form  in such a manner that  (when the form is folded  ║     |
  |    ║  properly) the address will show through the envelope's window.     ║     |
  |    ║                                                                     ║     |
  |    ║  This routine allows you to set the Left/Right, or TAB position of  ║     |
  |    ║  where the Address will be printed on the various forms. This will  ║     |
  |    ║  allow KOVA to be used with many different styles of Envelopes.     ║     |
  |    ║                                                                     ║     |
  |    ║              A - Use Window Envelopes For Mailing Forms             ║     |
  |    ║              B - Use Mailing Labels For Mailing Forms               ║     |
  |    ║                                                                     ║     |
  |    ║                    MAKE YOUR SELECTION - (A/B):                     ║     |
  |    ║                                                                     ║     |
  |    ║                                                                     ║     |
  |    ╚═════════════════════════════════════════════════════════════════════╝     |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// Uses the same letters as kPaperColours. Only the help text is y, on rows 6, 7, 9 to 11 and 13 to
// 15, starting in column 8. The prompt on row 20 is bright white, where the paper screen has a
// yellow one, so in this grid it looks just like an empty row of the frame.
constexpr std::string_view kEnvelopeColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// Text, colours and cursor are expectations of their own. EXPECT lets the later ones run after an
// earlier one has failed, so a single run shows everything that differs.
TEST(EnvelopeScreen, HelpAndTheChoice) {
  TestSession t;
  EXPECT_FALSE(RunScreen(t, EnvelopeScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kEnvelopeText));
  EXPECT_TRUE(ColoursAre(s, kEnvelopeColours));
  EXPECT_TRUE(CursorIs(s, 20, 55, CursorShape::kNormal));
}

// Has two things to show: that A brings up the second question with an empty entry, and that
// asking it leaves the stored position alone.
TEST(EnvelopeScreen, AAsksForTheTabPosition) {
  TestSession t;
  // Set before the screen runs, so that there is an old value to lose; the last check could not
  // tell a kept value from a missing one otherwise. The 12 is not expected in the picture, where
  // the entry opens with two dashes.
  t.session.settings[slot::kAddressTab] = "12";
  t.terminal.Press("a");
  EXPECT_FALSE(RunScreen(t, EnvelopeScreen));
  const ScreenImage& s = t.terminal.LastPresented();
  const std::string tab_position_text = WithRows(kEnvelopeText, R"(
    20|    ║                    MAKE YOUR SELECTION - (A/B): A                   ║     |
    21|    ║             Enter TAB Position For Address - (1 to 45): --          ║     |
  )");
  // Neither changed row needs colours of its own. The letter A and the whole TAB question are
  // bright white, and rows 20 and 21 are already w from column 5 to column 75.
  const std::string tab_position_colours(kEnvelopeColours);  // the same colours
  EXPECT_TRUE(TextIs(s, tab_position_text));
  EXPECT_TRUE(ColoursAre(s, tab_position_colours));
  // The question starts in column 19 and is 43 characters long, so its colon is in column 61 and
  // the first dash in column 63.
  EXPECT_TRUE(CursorIs(s, 21, 63, CursorShape::kOverwrite));
  EXPECT_EQ(t.session.settings[slot::kAddressTab], "12");  // stored only once the entry is accepted
}

}  // namespace
}  // namespace km::testing
