#include "console/screen_primitives.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ScreenDump;
using testing::TestSession;
using testing::TextAt;

TEST(Centring, BothRulesRoundHalvesToEven) {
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
    EXPECT_EQ(PrintCenteredColumn(c.length), c.print_centered) << "length " << c.length;
    EXPECT_EQ(PutTextCenteredColumn(c.length), c.put_text) << "length " << c.length;
  }
}

TEST(DrawFrame, RightEdgeLiesOneLeftOfTheBoundAndInteriorIsCleared) {
  TestSession t;
  Console& console = t.session.console;
  console.SetColour(colour::kYellow, colour::kBlue);
  console.Clear();
  console.WriteCells(10, 30, kLightGreyOnBlack, "XXXX");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  DrawFrame(console, 9, 22, 12, 58);
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 9, 22, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(image, 10, 22, 36), "\xBA" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(TextAt(image, 12, 22, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
  EXPECT_EQ(image.At(10, 30).attribute, kBrightWhiteOnBlack) << ScreenDump(image);
  EXPECT_EQ(image.At(10, 58).character, ' ');  // column 58 untouched
  EXPECT_EQ(image.At(10, 58).attribute, Attribute(colour::kYellow, colour::kBlue));
  EXPECT_FALSE(console.CursorVisible());
  EXPECT_EQ(console.CursorRow(), 12);
  EXPECT_EQ(console.CursorColumn(), 58);
}

TEST(DrawFrame, WithoutMiddleRowsTheBottomFollowsTheTop) {
  TestSession t;
  DrawFrame(t.session.console, 5, 1, 6, 80);
  const ScreenImage& image = t.session.console.Image();
  EXPECT_EQ(image.At(5, 1).character, 0xC9);
  EXPECT_EQ(image.At(5, 79).character, 0xBB);
  EXPECT_EQ(image.At(6, 1).character, 0xC8);
  EXPECT_EQ(image.At(6, 79).character, 0xBC);
  EXPECT_EQ(image.At(6, 80).character, ' ');
}

TEST(PutText, ColumnZeroCentresOneColumnLeftOfPrintCentered) {
  TestSession t;
  Console& console = t.session.console;
  console.MoveCursor(3, 3);
  const std::string text(28, 'a');
  PutText(console, 10, 0, kYellowOnBlack, text);
  EXPECT_EQ(console.Image().At(10, 25).character, ' ');
  EXPECT_EQ(console.Image().At(10, 26).character, 'a');
  EXPECT_EQ(console.Image().At(10, 26).attribute, kYellowOnBlack);
  EXPECT_EQ(console.CursorRow(), 3);  // direct writes leave the cursor alone
  PrintCentered(console, 11, text);
  EXPECT_EQ(console.Image().At(11, 27).character, 'a');
  EXPECT_EQ(console.CursorColumn(), 55);
  EXPECT_TRUE(console.CursorVisible());
}

TEST(WriteVideo, RunsOnPastColumn80AndIgnoresAnEmptyText) {
  TestSession t;
  Console& console = t.session.console;
  const ScreenImage before = console.Image();
  WriteVideo(console, "", 5, 5, kYellowOnBlack);
  EXPECT_EQ(console.Image().cells, before.cells);
  WriteVideo(console, "ABCD", 5, 79, kYellowOnBlack);
  EXPECT_EQ(TextAt(console.Image(), 5, 79, 2), "AB");
  EXPECT_EQ(TextAt(console.Image(), 6, 1, 2), "CD");
  WriteVideo(console, "XYZ", 25, 79, kYellowOnBlack);  // the end of the page drops the rest
  EXPECT_EQ(TextAt(console.Image(), 25, 79, 2), "XY");
}

TEST(ShowKeyHelp, DrawsTheRuleAndTheKeyLine) {
  TestSession t;
  Console& console = t.session.console;
  ShowKeyHelp(console);
  const ScreenImage& image = console.Image();
  EXPECT_EQ(testing::RowText(image, 24), std::string(80, '_'));
  EXPECT_EQ(image.At(24, 1).attribute, kLightGreyOnBlue);
  EXPECT_EQ(testing::RowText(image, 25),
            " F1 = Previous Menu" + std::string(40, ' ') + "F10 = Exit Configure ");
  EXPECT_EQ(image.At(25, 80).attribute, kLightGreyOnBlack);
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlack);
}

TEST(ShowNotice, RedPanelGreyBarAndMessageWithTheCursorBehindIt) {
  TestSession t;
  Console& console = t.session.console;
  const std::string message(39, 'm');  // columns 22..60
  ShowNotice(console, message);
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 19, 17, 48), "\xC9" + std::string(46, '\xCD') + "\xBB");
  EXPECT_EQ(image.At(20, 17).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(image.At(20, 18).attribute, kBrightWhiteOnRed);  // one red cell inside
  EXPECT_EQ(image.At(20, 19).attribute, Attribute(colour::kBrightWhite, colour::kLightGrey));
  EXPECT_EQ(image.At(20, 62).attribute, Attribute(colour::kBrightWhite, colour::kLightGrey));
  EXPECT_EQ(image.At(20, 63).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(TextAt(image, 20, 22, 39), message);
  EXPECT_EQ(image.At(20, 22).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(console.CursorRow(), 20);
  EXPECT_EQ(console.CursorColumn(), 61);
  EXPECT_TRUE(console.CursorVisible());
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlack);
}

TEST(ConsoleOutput, WrapsAtColumn80AndScrollsBehindRow25) {
  TestSession t;
  Console& console = t.session.console;
  console.WriteCells(1, 1, kYellowOnBlack, "top");
  console.WriteCells(2, 1, kYellowOnBlack, "second");
  console.MoveCursor(25, 79);
  console.Print("ab");  // 'b' fills column 80 of the last row: the page scrolls
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 1, 1, 6), "second");
  EXPECT_EQ(TextAt(image, 24, 79, 2), "ab");
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.Print("x\r");
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(image.At(25, 1).character, 'x');
}

}  // namespace
}  // namespace km
