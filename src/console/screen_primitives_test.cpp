/*
 * Pins the screen drawing operations down to single cells: where centred texts start, which cells
 * a frame, a direct write, the key help and the notice fill, and where the cursor and the current
 * colour end up. Each test that draws has a session of its own, so none depends on another's
 * screen. Whole pages are compared with two maps of 25 rows by 80 columns, one of characters and
 * one with a letter for each cell's colours. The blue screen test reuses the frame test's maps, so
 * the maps and the bounds in both tests must change together.
 */
#include "console/screen_primitives.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Both columns come from half the free width, (80 - length) / 2; PrintCentered's rule adds 1
// before the last rounding, PutText's does not. A half goes to the even neighbour, so the two
// starts lie 0, 1 or 2 columns apart: length 29 gives 26 and 26, length 28 gives 27 and 26, length
// 39 gives 22 and 20. No fixed offset turns one rule into the other.
TEST(Centring, BothRulesRoundHalvesToEven) {
  // The even lengths leave no half to round. The odd ones are chosen so that each rule meets
  // halves that go up and halves that go down.
  struct Case {
    int length, print_centered, put_text;
  } cases[] = {
      {28, 27, 26},  // 26 and 26 exactly
      {29, 26, 26},  // 25.5 -> 26, then + 1 = 26.5 -> 26 for PrintCentered
      {27, 28, 26},  // 26.5 -> 26 (+1 = 27.5 -> 28)
      {13, 34, 34},  // 34.5 -> 34 and 33.5 -> 34
      {39, 22, 20},  // the main menu prompt, columns 22..60
      {62, 10, 9},  {78, 2, 1},
  };
  for (const Case& c : cases) {
    // A failed expectation does not end the loop, so the length in the message is what tells which
    // row of the table broke.
    EXPECT_EQ(PrintCenteredColumn(c.length), c.print_centered) << "length " << c.length;
    EXPECT_EQ(PutTextCenteredColumn(c.length), c.put_text) << "length " << c.length;
  }
}

// Bright white on black over a blue screen: the right edge in column 57,
// the XXXX inside cleared, column 58 untouched.
constexpr std::string_view kFrameText = R"(
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                     ╔══════════════════════════════════╗                       |
  |                     ║                                  ║                       |
  |                     ║                                  ║                       |
  |                     ╚══════════════════════════════════╝                       |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// W is bright white on blue, the cleared page, and w is bright white on black, the frame's colour.
// The w block spans columns 22 to 57 and takes in the interior of rows 10 and 11, so clearing the
// inside has to recolour the cells as well as blank them.
constexpr std::string_view kFrameColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
)";

// The right bound is exclusive while the other three are inclusive: 9, 22, 12, 58 puts the corners
// in columns 22 and 57, with 34 line cells between them, on rows 9 and 12.
TEST(DrawFrame, RightEdgeLiesOneLeftOfTheBoundAndInteriorIsCleared) {
  TestSession t;
  Console& console = t.session.console;
  // Clear fills the page with the current colour, so blue has to be chosen before it and black
  // only afterwards. In the other order the frame could not be told from the page in the colour
  // map.
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  console.Clear();
  // Columns 30 to 33 of row 10 lie inside the frame to come. Both the characters and their light
  // grey differ from what the maps expect there, so a frame that drew only its border would fail
  // both comparisons.
  console.StoreCells(10, 30, kLightGreyOnBlack, "XXXX");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  DrawFrame(console, 9, 22, 12, 58);
  const ScreenImage& image = console.Image();
  EXPECT_TRUE(TextIs(image, kFrameText));
  EXPECT_TRUE(ColoursAre(image, kFrameColours));
  EXPECT_TRUE(CursorHidden(image));
  // With the bottom right corner printed last, in column 57, the cursor stops one cell further on,
  // in the very column passed as the right bound.
  EXPECT_EQ(console.CursorRow(), 12);
  EXPECT_EQ(console.CursorColumn(), 58);
}

// The right bound 80 puts the edge in column 79 and leaves column 80 blank; 77 line cells stand
// between the corners.
constexpr std::string_view kTwoRowsText = R"(
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |╔═════════════════════════════════════════════════════════════════════════════╗ |
  |╚═════════════════════════════════════════════════════════════════════════════╝ |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// g is light grey on black. The test chooses no colour, so the frame and the page share the one
// the session starts with. This map can only show that no other colour crept in; where the frame
// stands is left to the text map.
constexpr std::string_view kTwoRowsColours = R"(
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// Top 5 and bottom 6 leave no row for the sides, so the part that draws them must run zero times
// and the bottom line must land on row 6.
TEST(DrawFrame, WithoutMiddleRowsTheBottomFollowsTheTop) {
  TestSession t;
  // With the corner in column 79 the cursor can still rest in column 80. A corner printed in
  // column 80 would send the cursor on to the next row, as the ConsoleOutput test shows.
  DrawFrame(t.session.console, 5, 1, 6, 80);
  EXPECT_TRUE(TextIs(t.session.console.Image(), kTwoRowsText));
  EXPECT_TRUE(ColoursAre(t.session.console.Image(), kTwoRowsColours));
}

// For 28 characters the free width is 52 and its half 26: PutText starts there, PrintCentered in
// column 27. A text moved from one call to the other therefore shifts by a column at this length.
TEST(PutText, ColumnZeroCentresOneColumnLeftOfPrintCentered) {
  TestSession t;
  Console& console = t.session.console;
  // Puts the cursor away from both texts, so that a PutText which moved it would be noticed.
  console.MoveCursor(3, 3);
  const std::string text(28, 'a');
  PutText(console, 10, 0, kYellowOnBlack, text);
  // The blank in column 25 proves that column 26 holds the first character and not one from the
  // middle of the text.
  EXPECT_EQ(console.Image().At(10, 25).character, ' ');
  EXPECT_EQ(console.Image().At(10, 26).character, 'a');
  EXPECT_EQ(console.Image().At(10, 26).attribute, kYellowOnBlack);
  EXPECT_EQ(console.CursorRow(), 3);  // direct writes leave the cursor alone
  PrintCentered(console, 11, text);
  EXPECT_EQ(console.Image().At(11, 27).character, 'a');
  // 27 + 28 = 55: the last character is in column 54 and the cursor stands right behind it.
  EXPECT_EQ(console.CursorColumn(), 55);
  EXPECT_TRUE(console.CursorVisible());
}

// Cells count as one run, row after row. From row 5, column 79, the first two characters fill the
// row and the other two land in columns 1 and 2 of row 6, so a caller who wants a text cut at the
// right edge has to shorten it first.
TEST(WriteVideo, RunsOnPastColumn80AndIgnoresAnEmptyText) {
  TestSession t;
  Console& console = t.session.console;
  // A copy, where other tests bind a reference: the image follows later drawing, so a reference
  // would compare the page with itself and the check below could not fail.
  const ScreenImage before = console.Image();
  WriteVideo(console, "", 5, 5, kYellowOnBlack);
  EXPECT_EQ(console.Image().cells, before.cells);
  WriteVideo(console, "ABCD", 5, 79, kYellowOnBlack);
  EXPECT_EQ(TextAt(console.Image(), 5, 79, 2), "AB");
  EXPECT_EQ(TextAt(console.Image(), 6, 1, 2), "CD");
  // The end of the page drops the rest.
  WriteVideo(console, "XYZ", kScreenRows, kScreenColumns - 1, kYellowOnBlack);
  // X and Y still being on row 25 shows that the write did not scroll the page, as Print does once
  // it fills the last cell. Only Z is lost.
  EXPECT_EQ(TextAt(console.Image(), kScreenRows, kScreenColumns - 1, 2), "XY");
}

TEST(ShowKeyHelp, DrawsTheRuleAndTheKeyLine) {
  TestSession t;
  Console& console = t.session.console;
  ShowKeyHelp(console);
  const ScreenImage& image = console.Image();
  // Finding the rule on row 24 at the end also shows that filling row 25 to its last column did
  // not scroll the page; a scroll would have carried the rule up to row 23.
  EXPECT_EQ(RowText(image, 24), std::string(kScreenColumns, '_'));
  EXPECT_EQ(image.At(24, 1).attribute, kLightGreyOnBlue);
  // 19 characters, 40 blanks and 21 characters make the full 80 columns, so a label that changes
  // its length needs the blanks adjusted by as much.
  EXPECT_EQ(RowText(image, 25),
            " F1 = Previous Menu" + std::string(40, ' ') + "F10 = Exit Configure ");
  EXPECT_EQ(image.At(25, kScreenColumns).attribute, kLightGreyOnBlack);
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlack);
}

// A blue screen opened over whatever stood there: the frame of the DrawFrame
// test above, and the key help at its foot.
constexpr std::string_view kKeyHelpTextRows = R"(
  24|________________________________________________________________________________|
  25| F1 = Previous Menu                                        F10 = Exit Configure |
)";
// b is light grey on blue and g light grey on black, the attributes the ShowKeyHelp test reads on
// these rows. The number before the bar names the row of the frame map that each line replaces.
constexpr std::string_view kKeyHelpColourRows = R"(
  24|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  25|gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(OpenBlueScreen, ClearsToBlueDrawsTheKeyHelpAndTheFirstFrame) {
  // Both choices go through the same checks, since the border must be the only difference between
  // the two screens. Each pass has a fresh session, so nothing the first one draws or sets can
  // help the second.
  for (const Border border : {Border::kLeftAsItIs, Border::kLightBlue}) {
    SCOPED_TRACE(border == Border::kLightBlue ? "border set" : "border left");
    TestSession t;
    Console& console = t.session.console;
    // Any colour but light blue would do: a border left alone and a border set must give different
    // results at the end.
    console.SetBorder(colour::kRed);
    // The text on row 10 lies inside the frame and would vanish with the frame's interior alone.
    // The one on row 1 lies outside it and goes only if the whole page is cleared, so the two
    // together cover both parts.
    console.StoreCells(10, 30, kYellowOnBlack, "left over");
    console.StoreCells(1, 1, kBrightWhiteOnRed, "and here");
    // The same bounds as in the DrawFrame test, which is what lets its maps serve here.
    OpenBlueScreen(console, {9, 22, 12, 58}, border);
    const ScreenImage& image = console.Image();
    EXPECT_TRUE(TextIs(image, WithRows(kFrameText, kKeyHelpTextRows)));
    EXPECT_TRUE(ColoursAre(image, WithRows(kFrameColours, kKeyHelpColourRows)));
    EXPECT_TRUE(CursorHidden(image));
    // Most of the page is blue by now, yet the next text printed comes out on black. A screen that
    // wants to print on the blue part has to choose that colour first.
    EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlack);
    EXPECT_EQ(image.border_colour,
              border == Border::kLightBlue ? colour::kLightBlue : colour::kRed);
  }
}

// One red cell on each side of the grey bar inside the frame.
constexpr std::string_view kNoticeText = R"(
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                ╔══════════════════════════════════════════════╗                |
  |                ║    mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm   ║                |
  |                ╚══════════════════════════════════════════════╝                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// R is red, G the grey bar and w the message in bright white on black. Row 20 reads: border in
// column 17, red in 18, grey in 19 to 21, message in 22 to 60, grey in 61 and 62, red in 63,
// border in 64. Grey and message together take the bar's 44 cells, columns 19 to 62.
constexpr std::string_view kNoticeColours = R"(
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |ggggggggggggggggRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRgggggggggggggggg|
  |ggggggggggggggggRRGGGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGGRRgggggggggggggggg|
  |ggggggggggggggggRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRgggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(ShowNotice, RedPanelGreyBarAndMessageWithTheCursorBehindIt) {
  TestSession t;
  Console& console = t.session.console;
  // An odd length, so the rounding shows: half the free width is 20.5, plus 1 is 21.5, which goes
  // to 22. That is why three grey cells stand before the message and two behind it.
  ShowNotice(console, std::string(39, 'm'));  // columns 22..60
  EXPECT_TRUE(TextIs(console.Image(), kNoticeText));
  EXPECT_TRUE(ColoursAre(console.Image(), kNoticeColours));
  // 22 + 39 = 61, the first grey cell behind the message.
  EXPECT_TRUE(CursorIs(console.Image(), 20, 61, CursorShape::kNormal));
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlack);
}

// Print wraps and scrolls, while the direct writes drop what runs past the end of the page.
// Filling the last cell is enough to scroll, with no further character needed, so printing row 25
// to its full width costs the page its first row.
TEST(ConsoleOutput, WrapsAtColumn80AndScrollsBehindRow25) {
  TestSession t;
  Console& console = t.session.console;
  // Two different texts tell how far the page moved: row 1 would still read "top" without a scroll
  // and would be blank after a scroll of two rows.
  console.StoreCells(1, 1, kYellowOnBlack, "top");
  console.StoreCells(2, 1, kYellowOnBlack, "second");
  console.MoveCursor(kScreenRows, kScreenColumns - 1);
  console.Print("ab");  // 'b' fills the last column of the last row: the page scrolls
  // Bound once and read again after the next Print. The last check relies on the reference showing
  // the page as it is then, so a copy would not do here.
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 1, 1, 6), "second");
  // The scroll carried both characters from row 25 to row 24 in their own columns, and the cursor
  // went to the start of the new row 25.
  EXPECT_EQ(TextAt(image, kScreenRows - 1, kScreenColumns - 1, 2), "ab");
  EXPECT_EQ(console.CursorRow(), kScreenRows);
  EXPECT_EQ(console.CursorColumn(), 1);
  // The x moves the cursor to column 2 and the carriage return takes it back to column 1, without
  // erasing the x.
  console.Print("x\r");
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(image.At(kScreenRows, 1).character, 'x');
}

}  // namespace
}  // namespace km::testing
