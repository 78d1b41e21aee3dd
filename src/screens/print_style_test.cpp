/*
 * Checks the two print style screens as whole pictures, first the notice and then the selection
 * with its sample panel. Each picture is a text grid and a colour grid of 25 rows by 80 columns,
 * which have to line up cell by cell. The keys given to a TestSession decide how far
 * PrintStyleScreens gets before the picture is read: none for the notice, one for the selection.
 * Both tests stop at an open question, before a style is stored.
 */
#include "screens/print_style.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// The frame takes rows 2 to 17 and columns 3 to 77, with the title starting in column 15 and the
// body in column 9. The question has a box of its own on rows 19 to 21, columns 17 to 64, which
// ShowNotice draws. Quotes and backslashes stand for themselves in a raw string, but a closing
// bracket followed directly by a double quote would end the picture early.
constexpr std::string_view kNoticeText = R"(
  |                                                                                |
  |  ╔═════════════════════════════════════════════════════════════════════════╗   |
  |  ║           SET UP 'KM.EXE' TO USE GRAPHIC OR TEXT CHARACTERS             ║   |
  |  ║                                                                         ║   |
  |  ║     This routine will configure KM.EXE for printouts with Extended      ║   |
  |  ║     Graphic characters or with Non-Graphic (Text) characters.           ║   |
  |  ║                                                                         ║   |
  |  ║     WARNING: Some Printers/Computers are NOT capable of printing        ║   |
  |  ║     Graphic Characters. If you choose one of the Graphic Character      ║   |
  |  ║     selections, and afterwards KM.EXE won't run or print properly,      ║   |
  |  ║     then come back to here and choose a 'TEXT' selection.               ║   |
  |  ║                                                                         ║   |
  |  ║     KM.EXE's default setting is to print using 'TEXT' Characters.       ║   |
  |  ║     To reset KM.EXE to ALL original defaults, simply select the         ║   |
  |  ║     'CLEAR SETTINGS' choice on the Main Menu.                           ║   |
  |  ║                                                                         ║   |
  |  ╚═════════════════════════════════════════════════════════════════════════╝   |
  |                                                                                |
  |                ╔══════════════════════════════════════════════╗                |
  |                ║           CONTINUE OR QUIT (C/Q):            ║                |
  |                ╚══════════════════════════════════════════════╝                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// Each y run is as long as the text that PutText writes: on row 15 the 41 characters go from
// column 9 to column 49, and w follows. A reworded line therefore needs a change in both grids. In
// the question box R is the edge, two columns wide at each side although the text grid has one
// line character there, and G is the inside. The question is w from column 28 to 52, as its string
// has a blank at both ends.
constexpr std::string_view kNoticeColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwWWW|
  |WWwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWRRGGGGGGGGGwwwwwwwwwwwwwwwwwwwwwwwwwGGGGGGGGGGRRWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// No key is pressed, so PrintStyleScreens does not get past its first GetChoice and the notice
// stays the last picture.
TEST(PrintStyle, NoticeScreenWarnsAndAsksToContinueOrQuit) {
  TestSession t;
  EXPECT_FALSE(RunScreen(t, PrintStyleScreens));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kNoticeText));
  EXPECT_TRUE(ColoursAre(s, kNoticeColours));
  // The string of the question fills columns 28 to 52, its last blank included, so the cursor
  // waits in column 53.
  EXPECT_TRUE(CursorIs(s, 20, 53, CursorShape::kNormal));
  // The border is no part of the 25 by 80 cells, so neither grid can show it. Its colour follows
  // from the Border::kLightBlue that ShowNoticeScreen asks for.
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
}

// The sample panel, black on grey over rows 9 to 23, shows each style's
// characters: graphic A to C on the left, text D to F on the right.
constexpr std::string_view kSelectionText = R"(
  |                                                                                |
  |         ╔══════════════════════════════════════════════════════════╗           |
  |         ║         PRINT USING GRAPHIC CHARACTERS - A, B, or C      ║           |
  |         ║         PRINT USING 'TEXT'  CHARACTERS - D, E, or F      ║           |
  |         ║                                                          ║           |
  |         ║             MAKE YOUR SELECTION (A/B/C/D/E/F):           ║           |
  |         ╚══════════════════════════════════════════════════════════╝           |
  |                                                                                |
  |╔═════════════════════════════════════════════════════════════════════════════╗ |
  |║                GRAPHICS                                NORMAL TEXT          ║ |
  |║                                                                             ║ |
  |║      ────────────────────────────              ============================ ║ |
  |║  A - ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒          D - \\\\\\\\\\\\\\////////////// ║ |
  |║      ────────────────────────────              ============================ ║ |
  |║                                                                             ║ |
  |║      ────────────────────────────              ---------------------------- ║ |
  |║  B - ████████████████████████████          E - <<<<<<<<<<<<<<>>>>>>>>>>>>>> ║ |
  |║      ────────────────────────────              ---------------------------- ║ |
  |║                                                                             ║ |
  |║      ────────────────────────────              ---------------------------- ║ |
  |║  C - ≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡≡          F - |||||||||||||||||||||||||||| ║ |
  |║      ────────────────────────────              ---------------------------- ║ |
  |╚═════════════════════════════════════════════════════════════════════════════╝ |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// The panel is k on rows 9 to 23, its frame and blanks included, but only as far as column 79: the
// right edge is drawn one column short of the 80 given to DrawFrame. Row 8 keeps the screen colour
// and parts the panel from the box above it. In that box rows 3 and 4 have y runs, while the
// prompt on row 6 is bright white and looks like the empty rows around it.
constexpr std::string_view kSelectionColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// The panel is built from PrintStyles(), so a change to the letter or the characters of a style
// has to be made in kSelectionText as well.
TEST(PrintStyle, SelectionScreenShowsEveryStyleInTheSamplePanel) {
  TestSession t;
  // This answers the continue-or-quit question and does not choose style C, which would take a
  // second key. The small letter has to arrive as the capital C that PrintStyleScreens compares
  // with; with another answer the selection would not be drawn.
  t.terminal.Press("c");
  EXPECT_FALSE(RunScreen(t, PrintStyleScreens));
  const ScreenImage& s = t.terminal.LastPresented();
  // The samples start on rows 12, 16 and 20, three rows each with an empty row between them. Two
  // halves of 32 characters and a gap of 10 make 74, which centred puts the letter A in column 4
  // and D in column 46.
  EXPECT_TRUE(TextIs(s, kSelectionText));
  EXPECT_TRUE(ColoursAre(s, kSelectionColours));
  // The prompt is printed after the panel, which is why the cursor is on row 6 and not below. Its
  // 35 characters, the last one a blank, fill columns 24 to 58.
  EXPECT_TRUE(CursorIs(s, 6, 59, CursorShape::kNormal));
}

}  // namespace
}  // namespace km::testing
