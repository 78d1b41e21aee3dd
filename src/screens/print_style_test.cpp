#include "screens/print_style.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

constexpr std::uint8_t kBlackOnLightGrey = Attribute(colour::kBlack, colour::kLightGrey);

TEST(PrintStyle, NoticeScreenWarnsAndAsksToContinueOrQuit) {
  TestSession t;
  EXPECT_THROW(PrintStyleScreens(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
  EXPECT_EQ(s.At(18, 40).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 3, 75), "\xC9" + std::string(73, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 17, 3, 75), "\xC8" + std::string(73, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(2, 3).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 3, 15, 49), "SET UP 'KM.EXE' TO USE GRAPHIC OR TEXT CHARACTERS");
  EXPECT_EQ(s.At(3, 15).attribute, kBrightWhiteOnBlack);
  const struct {
    int row;
    std::string text;
  } lines[] = {
      {5, "This routine will configure KM.EXE for printouts with Extended"},
      {6, "Graphic characters or with Non-Graphic (Text) characters."},
      {8, "WARNING: Some Printers/Computers are NOT capable of printing"},
      {9, "Graphic Characters. If you choose one of the Graphic Character"},
      {10, "selections, and afterwards KM.EXE won't run or print properly,"},
      {11, "then come back to here and choose a 'TEXT' selection."},
      {13, "KM.EXE's default setting is to print using 'TEXT' Characters."},
      {14, "To reset KM.EXE to ALL original defaults, simply select the"},
      {15, "'CLEAR SETTINGS' choice on the Main Menu."},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(TextAt(s, line.row, 9, static_cast<int>(line.text.size())), line.text);
    EXPECT_EQ(s.At(line.row, 9).attribute, kYellowOnBlack);
  }
  EXPECT_EQ(s.At(20, 17).attribute, kBrightWhiteOnRed);
  EXPECT_EQ(TextAt(s, 20, 28, 25), " CONTINUE OR QUIT (C/Q): ");
  EXPECT_EQ(s.cursor_row, 20);
  EXPECT_EQ(s.cursor_column, 53);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(PrintStyle, SelectionScreenShowsEveryStyleInTheSamplePanel) {
  TestSession t;
  t.terminal.Type("c");
  EXPECT_THROW(PrintStyleScreens(t.session), ScriptExhausted);
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 2, 10, 60), "\xC9" + std::string(58, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 7, 10, 60), "\xC8" + std::string(58, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(5, 10).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 3, 20, 43), "PRINT USING GRAPHIC CHARACTERS - A, B, or C");
  EXPECT_EQ(TextAt(s, 4, 20, 43), "PRINT USING 'TEXT'  CHARACTERS - D, E, or F");
  EXPECT_EQ(s.At(3, 20).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(4, 62).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 6, 24, 35), "MAKE YOUR SELECTION (A/B/C/D/E/F): ");
  EXPECT_EQ(s.At(6, 24).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 6);
  EXPECT_EQ(s.cursor_column, 59);
  EXPECT_TRUE(s.cursor_visible);

  // The panel: a black-on-grey frame over rows 9-23, columns 1-79.
  EXPECT_EQ(TextAt(s, 9, 1, 80), "\xC9" + std::string(77, '\xCD') + "\xBB ");
  EXPECT_EQ(TextAt(s, 23, 1, 80), "\xC8" + std::string(77, '\xCD') + "\xBC ");
  EXPECT_EQ(s.At(9, 80).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 10, 1, 80), "\xBA" + std::string(12, ' ') + "    GRAPHICS" +
                                      std::string(32, ' ') + "NORMAL TEXT" + std::string(10, ' ') +
                                      "\xBA ");
  const auto line = [](char left, char right) {
    return std::string(4, ' ') + std::string(28, left) + std::string(10, ' ') +
           std::string(4, ' ') + std::string(28, right);
  };
  const auto label = [](const char* left_label, char left_1, char left_2, const char* right_label,
                        char right_1, char right_2) {
    return std::string(left_label) + std::string(14, left_1) + std::string(14, left_2) +
           std::string(10, ' ') + right_label + std::string(14, right_1) + std::string(14, right_2);
  };
  const struct {
    int row;
    std::string text;
  } samples[] = {
      {12, line('\xC4', '=')},
      {13, label("A - ", '\xB1', '\xB1', "D - ", '\\', '/')},
      {14, line('\xC4', '=')},
      {16, line('\xC4', '-')},
      {17, label("B - ", '\xDB', '\xDB', "E - ", '<', '>')},
      {18, line('\xC4', '-')},
      {20, line('\xC4', '-')},
      {21, label("C - ", '\xF0', '\xF0', "F - ", '|', '|')},
      {22, line('\xC4', '-')},
  };
  for (const auto& sample : samples) {
    ASSERT_EQ(sample.text.size(), 74u);
    EXPECT_EQ(TextAt(s, sample.row, 1, 80), "\xBA  " + sample.text + " \xBA ")
        << "row " << sample.row;
  }
  for (int row = 9; row <= 23; ++row) {
    for (int column = 1; column <= 79; ++column) {
      ASSERT_EQ(s.At(row, column).attribute, kBlackOnLightGrey)
          << "row " << row << " column " << column;
    }
  }
}

}  // namespace
}  // namespace km
