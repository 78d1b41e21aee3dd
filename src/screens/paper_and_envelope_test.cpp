#include "screens/paper_and_envelope.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

struct Line {
  int row;
  std::string text;
  std::uint8_t attribute;
};

void ExpectCentredLines(const ScreenImage& s, const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    const int length = static_cast<int>(line.text.size());
    const int column = PrintCenteredColumn(length);
    EXPECT_EQ(TextAt(s, line.row, column, length), line.text) << "row " << line.row;
    EXPECT_EQ(s.At(line.row, column).attribute, line.attribute) << "row " << line.row;
    EXPECT_EQ(s.At(line.row, column + length - 1).attribute, line.attribute) << "row " << line.row;
  }
}

TEST(PaperScreen, HelpChoiceAndTheStartingLineEntry) {
  TestSession t;
  t.terminal.Type("b");
  EXPECT_THROW(PaperScreen(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 5, 71), "\xC9" + std::string(68, '\xCD') + "\xBB ");
  EXPECT_EQ(TextAt(s, 23, 5, 70), "\xC8" + std::string(68, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(23, 5).attribute, kBrightWhiteOnBlack);
  ExpectCentredLines(
      s,
      {
          {4, "USE PLAIN PAPER OR PRINTED STATIONERY", kBrightWhiteOnBlack},
          {6, "KOVA-MAXI offers the ability to print Invoices and Statements on", kYellowOnBlack},
          {7, "ordinary  8.5 x 11  continous form computer paper, upon which it", kYellowOnBlack},
          {8, "creates a kind of Letterhead containing your return address.    ", kYellowOnBlack},
          {10, "But it also has the ability to skip printing the Letterhead and ", kYellowOnBlack},
          {11, "allow the use of Pre-Printed User's Stationery for the printing ", kYellowOnBlack},
          {12, "of Invoices and Statements (providing the Pre-Printed Letterhead", kYellowOnBlack},
          {13, "is completely contained within the top 15 lines of a page).     ", kYellowOnBlack},
          {15, "A - Use Blank Unprinted Paper for Invoices & Statements ", kBrightWhiteOnBlack},
          {16, "B - Use Pre-Printed Stationery for Invoices & Statements", kBrightWhiteOnBlack},
          {20, "BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?", kYellowOnBlack},
      });
  EXPECT_EQ(TextAt(s, 4, 22, 37), "USE PLAIN PAPER OR PRINTED STATIONERY");
  EXPECT_EQ(TextAt(s, 18, 26, 30), "MAKE YOUR SELECTION - (A/B): B");
  EXPECT_EQ(s.At(18, 26).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(18, 55).attribute, kBrightWhiteOnBlack);  // the echo
  EXPECT_EQ(TextAt(s, 21, 26, 33), "Make Your Selection (0 to 15): --");
  EXPECT_EQ(s.At(21, 26).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(21, 57).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(21, 58).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 21);
  EXPECT_EQ(s.cursor_column, 57);
  // The letterhead is already off and the old starting line gone while asking.
  EXPECT_EQ(t.session.settings[28], "NO");
  EXPECT_EQ(t.session.settings[29], "");
}

TEST(EnvelopeScreen, HelpChoiceAndTheTabPositionEntry) {
  TestSession t;
  t.session.settings[30] = "12";
  t.terminal.Type("a");
  EXPECT_THROW(EnvelopeScreen(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 2, 5, 72), "\xC9" + std::string(69, '\xCD') + "\xBB ");
  EXPECT_EQ(TextAt(s, 23, 5, 71), "\xC8" + std::string(69, '\xCD') + "\xBC");
  ExpectCentredLines(s,
                     {
                         {4, "USE WINDOW ENVELOPES OR MAILING LABELS", kBrightWhiteOnBlack},
                         {17, "A - Use Window Envelopes For Mailing Forms", kBrightWhiteOnBlack},
                         {18, "B - Use Mailing Labels For Mailing Forms  ", kBrightWhiteOnBlack},
                         {21, "Enter TAB Position For Address - (1 to 45): ", kBrightWhiteOnBlack},
                     });
  const struct {
    int row;
    std::string text;
  } help[] = {
      {6, "KOVA offers the ability to use Mailing Labels or Window Envelopes"},
      {7, "for mailing out your Invoices, Customer Statements, and Reports. "},
      {9, "With Window Envelopes, the Customer's Address  must be positioned"},
      {10, "on the KOVA form  in such a manner that  (when the form is folded"},
      {11, "properly) the address will show through the envelope's window.   "},
      {13, "This routine allows you to set the Left/Right, or TAB position of"},
      {14, "where the Address will be printed on the various forms. This will"},
      {15, "allow KOVA to be used with many different styles of Envelopes.   "},
  };
  for (const auto& line : help) {
    EXPECT_EQ(TextAt(s, line.row, 8, 65), line.text) << "row " << line.row;
    EXPECT_EQ(s.At(line.row, 8).attribute, kYellowOnBlack);
    EXPECT_EQ(s.At(line.row, 72).attribute, kYellowOnBlack);
  }
  EXPECT_EQ(TextAt(s, 20, 26, 30), "MAKE YOUR SELECTION - (A/B): A");
  EXPECT_EQ(s.At(20, 26).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 21, 63, 2), "--");
  EXPECT_EQ(s.At(21, 63).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 21);
  EXPECT_EQ(s.cursor_column, 63);
  EXPECT_EQ(t.session.settings[30], "12");  // stored only once the entry is accepted
}

}  // namespace
}  // namespace km
