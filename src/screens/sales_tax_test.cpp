#include "screens/sales_tax.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/colours.h"
#include "support/screen_script.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ClearField;
using testing::ExpectKeyCases;
using testing::kDownKey;
using testing::kPgDnKey;
using testing::kPgUpKey;
using testing::kUpKey;
using testing::PressTimes;
using testing::RunScreen;
using testing::ScreenDump;
using testing::ScreenKeyCase;
using testing::ScriptedTerminal;
using testing::TestSession;
using testing::TextAt;

const std::string kRateExample =
    "(eg: 5% =.05   6.5% =.065   6.25% = .0625   10% =.10   12.5% =.125)";
const std::string kYesNoHintRow =
    std::string(26, ' ') + "(Enter 'YES' or 'NO')" + std::string(28, ' ');
const std::string kParameterTitle = " RESET SALES TAX PARAMETERS ";

// Factory defaults, with a category name too long for its caption and two
// flags as only a hand-edited settings file holds them.
void LoadTax(TestSession& t) {
  ApplyFactoryDefaults(t.session.settings);
  t.session.settings[2] = "A name far too long for a caption";
  t.session.settings[46] = "YESS";
  t.session.settings[47] = "no x";
}

TEST(SalesTax, ExplanationPage) {
  TestSession t;
  LoadTax(t);
  t.terminal.Type("x");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 25, 32), "\xC9" + std::string(30, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 6, 5, 72), "\xC9" + std::string(70, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 16, 5, 72), "\xC8" + std::string(70, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(6, 5).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 3, 32, 17), "SALES TAX CHARGES");
  EXPECT_EQ(s.At(3, 32).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 8, 8, 66),
            "Sales Tax Laws vary a great deal from place to place. This routine");
  EXPECT_EQ(TextAt(s, 9, 8, 66),
            "will help you adapt 'KM' to your own special Sales Tax Laws.  All ");
  EXPECT_EQ(TextAt(s, 10, 8, 66),
            "you need to know is your Sales Tax Percentage Rate, and what items");
  EXPECT_EQ(TextAt(s, 11, 8, 66),
            "are Taxable, and what Items are NOT taxable.                      ");
  EXPECT_EQ(s.At(11, 73).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 14, 32, 18), "CONTUNUE? (Y/N):  ");
  EXPECT_EQ(s.At(14, 32).attribute, kBrightWhiteOnBlack);
  // The refused key beeped and was not echoed; the echo belongs behind the prompt.
  EXPECT_EQ(t.terminal.bells(), 1);
  EXPECT_EQ(s.cursor_row, 14);
  EXPECT_EQ(s.cursor_column, 49);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(SalesTax, ExplanationPageAnswers) {
  const struct {
    const char* name;
    Key key;
    bool goes_on;
  } cases[] = {
      {"n", Key{'n', 0}, false},       {"N", Key{'N', 0}, false}, {"F1", FunctionKey(1), false},
      {"F10", FunctionKey(10), false}, {"y", Key{'y', 0}, true},  {"Enter", kEnterKey, true},
      {"Esc", kEscKey, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    LoadTax(t);
    t.terminal.Press(c.key);
    const bool returned = RunScreen(t, EditSalesTax);
    EXPECT_EQ(returned, !c.goes_on);
    EXPECT_EQ(TextAt(t.terminal.LastPresented(), 3, 25, 28) == kParameterTitle, c.goes_on);
    EXPECT_EQ(t.terminal.bells(), 0);
    // Leaving from the explanation touches no slot.
    if (!c.goes_on) {
      EXPECT_EQ(t.session.settings[46], "YESS");
    }
  }
}

TEST(SalesTax, ParameterPageLayoutWhileTheRateIsEdited) {
  TestSession t;
  LoadTax(t);
  t.terminal.Type("y");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 24, 32), "\xC9" + std::string(30, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 3, 25, 28), kParameterTitle);
  EXPECT_EQ(s.At(3, 25).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 7, 12, 56), "\xC9" + std::string(54, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 21, 12, 56), "\xC8" + std::string(54, '\xCD') + "\xBC");

  EXPECT_EQ(TextAt(s, 8, 16, 50), "Enter Sales Tax Percentage Rate.......:   .05-----");
  EXPECT_EQ(s.At(8, 16).attribute, kLightGreyOnBlack);
  EXPECT_EQ(s.At(8, 58).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 9, 16, 45), "Charge Sales Tax on Sale Cat #1.......:   YES");
  EXPECT_EQ(s.At(9, 57).attribute, kLightGreyOnBlack);
  EXPECT_EQ(s.At(9, 58).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 10, 16, 46), "Charge Sales Tax on A name far too lon:   YES ");
  EXPECT_EQ(TextAt(s, 11, 16, 45), "Charge Sales Tax on Sale Cat #3.......:   no-");
  EXPECT_EQ(TextAt(s, 19, 16, 45), "Charge Sales Tax on LABOR CHRGS.......:   YES");
  EXPECT_EQ(TextAt(s, 20, 16, 45), "Charge Sales Tax on SHIPPING..........:   NO-");

  EXPECT_EQ(TextAt(s, 23, 6, 67), kRateExample);
  EXPECT_EQ(s.At(23, 6).attribute, kLightGreyOnBlue);
  EXPECT_EQ(s.At(23, 72).attribute, kLightGreyOnBlue);
  EXPECT_EQ(s.At(23, 5).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 61);

  EXPECT_EQ(t.session.captions[0], "Sale Cat #1.......");
  EXPECT_EQ(t.session.captions[1], "A name far too lon");
  EXPECT_EQ(t.session.captions[11], "SHIPPING..........");
  // Flags are cut on entry, not yet trimmed or checked.
  EXPECT_EQ(t.session.settings[46], "YES");
  EXPECT_EQ(t.session.settings[47], "no ");
}

TEST(SalesTax, AnEmptiedRateShowsZeroInBrightWhiteAndTheYesNoHintFollows) {
  TestSession t;
  LoadTax(t);
  t.terminal.Type("y");
  ClearField(t.terminal);
  t.terminal.Press(kEnterKey);
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(t.session.settings[44], ".00");
  EXPECT_EQ(TextAt(s, 8, 58, 8), ".00-----");
  EXPECT_EQ(s.At(8, 58).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(8, 60).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(8, 61).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 23, 3, 75), kYesNoHintRow);
  EXPECT_EQ(s.At(23, 3).attribute, kLightGreyOnBlue);
  EXPECT_EQ(s.cursor_row, 9);  // category 1
}

TEST(SalesTax, CaptionsFollowTheNamesOnEveryVisit) {
  TestSession t;
  LoadTax(t);
  t.terminal.Press({Key{'y', 0}, FunctionKey(1)});
  ASSERT_TRUE(RunScreen(t, EditSalesTax));
  t.session.settings[57] = "FREIGHT   ";
  t.terminal.Type("y");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  EXPECT_EQ(t.session.captions[11], "FREIGHT...........");
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 16, 45),
            "Charge Sales Tax on FREIGHT...........:   NO-");
}

// Where the cursor waits after the keys: the field being edited.
struct NavigationCase {
  const char* name;
  void (*keys)(ScriptedTerminal&);
  int row;  // 8 the rate, 8 + k category k
  int bells;
};

const NavigationCase kNavigationCases[] = {
    {"Enter on the rate goes to category 1", [](ScriptedTerminal& k) { k.Press(kEnterKey); }, 9, 0},
    {"Esc, Down, PgUp and F5 on the rate go to category 1 too",
     [](ScriptedTerminal& k) {
       k.Press({kEscKey, kUpKey, kDownKey, kUpKey, kPgUpKey, kUpKey, FunctionKey(5)});
     },
     9, 0},
    {"Up on the rate beeps and stays", [](ScriptedTerminal& k) { k.Press(kUpKey); }, 8, 1},
    {"PgDn on the rate jumps to category 12", [](ScriptedTerminal& k) { k.Press(kPgDnKey); }, 20,
     0},
    {"Up on category 1 goes back to the rate",
     [](ScriptedTerminal& k) {
       k.Press({kEnterKey, kUpKey});
     },
     8, 0},
    {"Up on category 5 goes to category 4",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 5);
       k.Press(kUpKey);
     },
     12, 0},
    {"Esc, Down and F2 on a category go on to the next",
     [](ScriptedTerminal& k) {
       k.Press({kEnterKey, kEscKey, kDownKey, FunctionKey(2)});
     },
     12, 0},
    {"PgUp on a category goes back to the rate",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 3);
       k.Press(kPgUpKey);
     },
     8, 0},
    {"PgDn on a category jumps to category 12, and there edits it again",
     [](ScriptedTerminal& k) {
       k.Press({kEnterKey, kEnterKey, kPgDnKey, kPgDnKey});
     },
     20, 0},
};

TEST(SalesTax, Navigation) {
  for (const NavigationCase& c : kNavigationCases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    ApplyFactoryDefaults(t.session.settings);
    t.terminal.Type("y");
    c.keys(t.terminal);
    ASSERT_FALSE(RunScreen(t, EditSalesTax));
    const ScreenImage& s = t.terminal.LastPresented();
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(s.cursor_row, c.row);
    EXPECT_EQ(t.terminal.bells(), c.bells);
    if (c.row == 8) {
      EXPECT_EQ(TextAt(s, 23, 6, 67), kRateExample);
    } else {
      EXPECT_EQ(TextAt(s, 23, 3, 75), kYesNoHintRow);
    }
  }
}

const ScreenKeyCase kKeyCases[] = {
    {"F1 on the rate leaves the flags cut but unchecked",
     [](ScriptedTerminal& k) { k.Press(FunctionKey(1)); },
     {{44, ".05"}, {45, "YES"}, {46, "YES"}, {47, "no "}},
     0},
    {"F10 on the rate keeps what was typed",
     [](ScriptedTerminal& k) {
       k.Type("5");
       k.Press(FunctionKey(10));
     },
     {{44, ".055"}},
     0},
    {"any rate text is taken unchecked",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("1,5%\r");
       k.Press(FunctionKey(1));
     },
     {{44, "1,5%"}},
     0},
    {"an emptied rate is stored as .00",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Press({kEnterKey, FunctionKey(1)});
     },
     {{44, ".00"}},
     0},
    {"Enter through every field leaves each flag in capitals, and Enter on 12 leaves",
     [](ScriptedTerminal& k) { PressTimes(k, kEnterKey, 13); },
     {{44, ".05"}, {45, "YES"}, {46, "YES"}, {47, "NO"}, {55, "YES"}, {56, "NO"}},
     0},
    {"Enter on category 12 after PgDn leaves",
     [](ScriptedTerminal& k) {
       k.Press({kPgDnKey, kEnterKey});
     },
     {{47, "no "}, {56, "NO"}},
     0},
    {"lower-case answers are stored in capitals",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("no\r");
       ClearField(k);
       k.Type("yes");
       k.Press(FunctionKey(1));
     },
     {{45, "NO"}, {46, "YES"}},
     0},
    {"Y, YE and N alone are refused",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("y\re\r");
       ClearField(k);
       k.Type("n\ro");
       k.Press(FunctionKey(1));
     },
     {{45, "NO"}},
     3},
    {"F1 on an invalid answer beeps and stays until it is valid",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Press(FunctionKey(1));
       k.Type("No");
       k.Press(FunctionKey(1));
     },
     {{45, "NO"}},
     1},
    {"neither Up nor F10 leaves an invalid answer",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("x");
       k.Press({kUpKey, FunctionKey(10), kBackspaceKey});
       k.Type("yes");
       k.Press({kUpKey, FunctionKey(10)});
     },
     {{45, "YES"}},
     2},
};

TEST(SalesTax, KeyScripts) {
  // Every case starts past the explanation page.
  ExpectKeyCases(
      kKeyCases,
      [](TestSession& t) {
        LoadTax(t);
        t.terminal.Type("y");
      },
      EditSalesTax);
}

}  // namespace
}  // namespace km
