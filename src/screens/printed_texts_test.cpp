#include "screens/printed_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

TEST(LastLineScreen, LayoutAndTheFieldAcrossColumnsOneTo79) {
  TestSession t;
  t.session.settings[31] = "Sales Rep.: ____";
  EXPECT_THROW(LastLineScreen(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(RowText(s, 24), std::string(80, '_'));
  EXPECT_EQ(TextAt(s, 2, 10, 60), "\xC9" + std::string(58, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 3, 10, 60), "\xBA" + std::string(9, ' ') +
                                      "CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE" +
                                      std::string(8, ' ') + "\xBA");
  EXPECT_EQ(s.At(3, 20).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 6, 5, 70), "\xC9" + std::string(68, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 17, 5, 70), "\xC8" + std::string(68, '\xCD') + "\xBC");
  const struct {
    int row;
    std::string text;
  } help[] = {
      {8, "This routine allows you to change the last printed line on"},
      {9, "each invoice to whatever you wish to have printed there.  "},
      {11, "Your entry will appear on the invoice EXACTLY as you enter"},
      {12, "it below (no auto-centering). To erase the entire entry,  "},
      {13, "use the Repeat Backspace, or hit 'Home' and then use the  "},
      {14, "Delete Key. Erasing the entire entry will print a 'Blank' "},
      {15, "line on the invoice in place of the entry.                "},
  };
  for (const auto& line : help) {
    EXPECT_EQ(TextAt(s, line.row, 12, 58), line.text);
    EXPECT_EQ(s.At(line.row, 12).attribute, kYellowOnBlack);
    EXPECT_EQ(s.At(line.row, 69).attribute, kYellowOnBlack);
  }
  EXPECT_EQ(RowText(s, 20), "Sales Rep.: ____" + std::string(63, '-') + " ");
  EXPECT_EQ(s.At(20, 1).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(20, 79).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(20, 80).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.cursor_row, 20);
  EXPECT_EQ(s.cursor_column, 17);
}

TEST(LastLineScreen, ALongerStoredTextIsCutToTheField) {
  TestSession t;
  t.session.settings[31] = std::string(79, 'x') + "TAIL";
  t.terminal.Press(kEnterKey);
  LastLineScreen(t.session);
  EXPECT_EQ(t.session.settings[31], std::string(79, 'x'));
}

TEST(TextLinesScreens, HeadingLayoutShowsEachLinePaddedToFiftyCells) {
  TestSession t;
  const std::string long_line(50, 'L');
  t.session.settings[32] = "ACME LTD";
  t.session.settings[33] = long_line + "CUT";
  t.session.settings[34] = "";
  for (int slot = 35; slot <= 37; ++slot) t.session.settings[slot] = "line " + std::to_string(slot);
  t.session.settings[38] = "FOOTER, NOT SHOWN";
  EXPECT_THROW(HeadingLinesScreen(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 5, 71), "\xC9" + std::string(69, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 4, 5, 71), "\xC8" + std::string(69, '\xCD') + "\xBC");
  EXPECT_EQ(TextAt(s, 3, 19, 44), "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE");
  EXPECT_EQ(s.At(3, 19).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 6, 5, 71), "\xC9" + std::string(69, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 15, 5, 71), "\xC8" + std::string(69, '\xCD') + "\xBC");
  const std::string shown[] = {
      "ACME LTD" + std::string(42, '-'),
      long_line,
      std::string(50, '-'),
      "line 35" + std::string(43, '-'),
      "line 36" + std::string(43, '-'),
      "line 37" + std::string(43, '-'),
  };
  for (int n = 1; n <= 6; ++n) {
    const int row = 7 + n;
    EXPECT_EQ(TextAt(s, row, 9, 8), "Line #" + std::to_string(n) + ":");
    EXPECT_EQ(s.At(row, 9).attribute, kYellowOnBlack);
    EXPECT_EQ(TextAt(s, row, 20, 51), shown[n - 1] + " ") << "line " << n;
    EXPECT_EQ(s.At(row, 69).attribute, kBrightWhiteOnBlack);
  }
  // The red box with its notice.
  EXPECT_EQ(TextAt(s, 19, 9, 63), "\xC9" + std::string(61, '\xCD') + "\xBB");
  EXPECT_EQ(s.At(19, 9).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(s.At(20, 10).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(s.At(20, 70).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(TextAt(s, 20, 12, 57), "   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ");
  EXPECT_EQ(s.At(20, 12).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(20, 68).attribute, kBrightWhiteOnBlack);
  // Editing starts on line 1, behind its text.
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 28);
}

TEST(TextLinesScreens, FooterHasItsOwnTitleAndSlotsAndCutsLongLines) {
  TestSession t;
  t.session.settings[32] = "HEADING, NOT SHOWN";
  t.session.settings[38] = "THANK YOU";
  t.session.settings[39] = std::string(50, 'F') + "CUT";
  t.terminal.Press({kEnterKey, FunctionKey(1)});
  EXPECT_EQ(FooterLinesScreen(t.session), SubScreenEnd::kShowSubMenu);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 3, 18, 46), "FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC.");
  EXPECT_EQ(TextAt(s, 8, 20, 50), "THANK YOU" + std::string(41, '-'));
  EXPECT_EQ(t.session.settings[38], "THANK YOU");
  EXPECT_EQ(t.session.settings[39], std::string(50, 'F'));
  EXPECT_EQ(t.session.settings[32], "HEADING, NOT SHOWN");
}

}  // namespace
}  // namespace km
