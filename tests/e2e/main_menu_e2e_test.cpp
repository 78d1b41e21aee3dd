// The main menu as a real terminal shows it: every text where it belongs, in
// its colours, under the terminals an operator is likely to use.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/colours.h"
#include "e2e/kmconfig_run.h"
#include "e2e/pty_terminal.h"

namespace km::e2e {
namespace {

using namespace km::colour;

// A run of cells: its text and DOS colours (kAnyColour for the foreground of
// blanks, whose ink nobody sees).
struct Span {
  int row;
  int col;
  std::string text;
  int foreground;
  int background;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

int Shown(int dos) { return dos < 0 ? dos : Ansi(dos); }

void ExpectSpan(const PtyTerminal& terminal, const Span& span, bool bright_by_bold) {
  const int length = static_cast<int>(std::count_if(span.text.begin(), span.text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  EXPECT_EQ(terminal.TextAt(span.row, span.col, length), span.text)
      << "row " << span.row << " column " << span.col << "\n"
      << terminal.ScreenDump();
  EXPECT_TRUE(terminal.ColoursAt(span.row, span.col, length, Shown(span.foreground),
                                 Shown(span.background), bright_by_bold));
}

const std::string kTop = "\u2554", kTopRight = "\u2557", kBottom = "\u255a",
                  kBottomRight = "\u255d", kSide = "\u2551", kLine = "\u2550";

// The whole menu, row by row.
std::vector<Span> MenuSpans() {
  std::vector<Span> spans = {
      {1, 1, std::string(80, ' '), kAnyColour, kBlue},
      {2, 1, "  ", kAnyColour, kBlue},
      {2, 3, kTop + Repeat(kLine, 73) + kTopRight, kBrightWhite, kBlack},
      {2, 78, "   ", kAnyColour, kBlue},
      {3, 3, kSide, kBrightWhite, kBlack},
      {3, 17, kTop + Repeat(kLine, 45) + kTopRight, kBrightWhite, kRed},
      {4, 17, kSide + " ", kBrightWhite, kRed},
      {4, 19, "  ", kAnyColour, kLightGrey},
      {4, 21, kMenuTitle, kBrightWhite, kBlack},
      {4, 60, "  ", kAnyColour, kLightGrey},
      {4, 62, " " + kSide, kBrightWhite, kRed},
      {4, 77, kSide, kBrightWhite, kBlack},
      {5, 17, kBottom + Repeat(kLine, 45) + kBottomRight, kBrightWhite, kRed},
      {7, 9, "(All Settings Are SAVED To \"KM.CNF\" During Exit With F-10 Key)", kLightGrey, kBlue},
      {19, 17, kTop + Repeat(kLine, 46) + kTopRight, kBrightWhite, kRed},
      {20, 17, kSide + " ", kBrightWhite, kRed},
      {20, 19, "   ", kAnyColour, kLightGrey},
      {20, kPromptCol, kMenuPrompt, kBrightWhite, kBlack},
      {20, 61, "  ", kAnyColour, kLightGrey},
      {20, 63, " " + kSide, kBrightWhite, kRed},
      {21, 17, kBottom + Repeat(kLine, 46) + kBottomRight, kBrightWhite, kRed},
      {22, 3, kSide + std::string(73, ' ') + kSide, kAnyColour, kBlack},
      {23, 3, kBottom + Repeat(kLine, 73) + kBottomRight, kBrightWhite, kBlack},
      {23, 78, "   ", kAnyColour, kBlue},
      {24, 1, std::string(80, '_'), kLightGrey, kBlue},
      {25, 1, " F1 = Previous Menu" + std::string(40, ' ') + "F10 = Exit Configure ", kLightGrey,
       kBlack},
  };
  const struct {
    int row;
    const char* label;
    const char* description;
  } items[] = {
      {9, "LIST OF SETTINGS -", "Print A List Of All Current KOVA-MAXI Settings"},
      {10, "RESET DEFAULTS ---", "Reset Everything To It's Original Default Status"},
      {11, "ERASE DATA FILES -", "Delete Either/Both Customer & Invoice DATA Files"},
      {12, "DATE & TIME ------", "Reset Your Computer System's Time & Date"},
      {13, "CATEGORIES - SALES", "Rename Sales Categories On Screens & Forms"},
      {14, "NUMBERS ----------", "Invoice#, Customer#, Num Printed Invoices, etc."},
      {15, "PRINTED OUTPUT----", "Select Methods Of Printing Invoices & Statements"},
      {16, "SALES TAX --------", "Sales Tax Charges - Percentage Rate & Categories"},
      {17, "TERMS & COND -----", "Enter Your Own Terms For Payment Of Invoices"},
  };
  for (const auto& item : items) {
    spans.push_back({item.row, 3, kSide + "   ", kAnyColour, kBlack});
    spans.push_back({item.row, 7, item.label, kYellow, kBlack});
    spans.push_back({item.row, 26, item.description, kLightGrey, kBlack});
    spans.push_back({item.row, 77, kSide, kBrightWhite, kBlack});
  }
  return spans;
}

TEST(MainMenu, ShowsEveryTextInItsColours) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  for (const Span& span : MenuSpans()) {
    SCOPED_TRACE("row " + std::to_string(span.row) + " column " + std::to_string(span.col));
    ExpectSpan(terminal, span, false);
  }
  // Waiting for the letter right behind the prompt, with a visible cursor.
  EXPECT_EQ(terminal.CursorRow(), 20);
  EXPECT_EQ(terminal.CursorCol(), 61);
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Bells(), 0);
  EXPECT_FALSE(terminal.InAltScreen());  // the menu is drawn on the normal screen
}

// With eight colours the bright inks become bold; the layout is the same.
TEST(MainMenu, ShowsBrightColoursAsBoldOnEightColourTerminals) {
  for (const char* term : {"xterm", "linux"}) {
    SCOPED_TRACE(term);
    PtyTerminal terminal;
    ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(term)));
    for (const Span& span : {
             Span{4, 21, kMenuTitle, kBrightWhite, kBlack},
             Span{4, 19, "  ", kAnyColour, kLightGrey},
             Span{9, 7, "LIST OF SETTINGS -", kYellow, kBlack},
             Span{9, 26, "Print A List Of All Current KOVA-MAXI Settings", kLightGrey, kBlack},
             Span{19, 17, std::string(kTop).append(Repeat(kLine, 46)).append(kTopRight),
                  kBrightWhite, kRed},
             Span{24, 1, std::string(80, '_'), kLightGrey, kBlue},
         }) {
      ExpectSpan(terminal, span, true);
    }
    EXPECT_FALSE(terminal.CellAt(9, 26).bold) << "light grey is not a bright colour";
  }
}

}  // namespace
}  // namespace km::e2e
