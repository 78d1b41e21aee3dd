#include "screens/starting_numbers.h"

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
using testing::kUpKey;
using testing::PressTimes;
using testing::RunScreen;
using testing::ScreenDump;
using testing::ScreenKeyCase;
using testing::ScriptedTerminal;
using testing::TestSession;
using testing::TextAt;

const std::string kNumbersHint = "(To Start With '1000', Enter '999')";
const std::string kCopiesHint = "(Enter The Number Of Copies Needed For Printed Invoices)";

// Factory defaults, but an invoice number with letters behind its digits and
// no copies, as only a hand-edited settings file holds them.
void LoadNumbers(TestSession& t) {
  ApplyFactoryDefaults(t.session.settings);
  t.session.settings[13] = "12AB";
  t.session.settings[17] = "0";
}

TEST(StartingNumbers, ScreenLayoutWhileTheCustomerNumberIsEdited) {
  TestSession t;
  LoadNumbers(t);
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));

  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 20, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 3, 20, 41), "\xBA" + std::string(4, ' ') + "SET STARTING NUMBERS & COPIES" +
                                      std::string(6, ' ') + "\xBA");
  EXPECT_EQ(s.At(3, 25).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 4, 20, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  EXPECT_EQ(TextAt(s, 6, 7, 68), "\xC9" + std::string(66, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 14, 7, 68), "\xC8" + std::string(66, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(14, 75).attribute, kBrightWhiteOnBlue);

  EXPECT_EQ(TextAt(s, 8, 16, 50), "Enter 'STARTING' Customer ID Number.....:   1-----");
  EXPECT_EQ(s.At(8, 16).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(8, 60).attribute, kYellowOnBlack);
  // Shown as held, letters and all.
  EXPECT_EQ(TextAt(s, 10, 16, 50), "Enter 'STARTING' Invoice Number.........:   12AB--");
  EXPECT_EQ(s.At(10, 60).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(10, 64).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 12, 16, 45), "Print How Many Copies Of Each Invoice?..:   0");
  EXPECT_EQ(s.At(12, 60).attribute, kBrightWhiteOnBlack);

  EXPECT_EQ(TextAt(s, 18, 3, 75), std::string(19, ' ') + kNumbersHint + std::string(21, ' '));
  EXPECT_EQ(s.At(18, 3).attribute, kLightGreyOnBlue);
  EXPECT_EQ(s.At(18, 77).attribute, kLightGreyOnBlue);
  EXPECT_EQ(s.At(18, 2).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(18, 78).attribute, kBrightWhiteOnBlue);

  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 61);
}

TEST(StartingNumbers, AnEmptiedNumberIsRedrawnAsOneAndTheCopiesHintReplacesTheOther) {
  TestSession t;
  LoadNumbers(t);
  ClearField(t.terminal);
  PressTimes(t.terminal, kEnterKey, 2);
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 8, 60, 6), "1-----");
  EXPECT_EQ(TextAt(s, 10, 60, 6), "12----");
  for (int column = 60; column <= 65; ++column) {
    EXPECT_EQ(s.At(8, column).attribute, kYellowOnBlack) << column;
    EXPECT_EQ(s.At(10, column).attribute, kYellowOnBlack) << column;
  }
  EXPECT_EQ(TextAt(s, 18, 3, 75), std::string(8, ' ') + kCopiesHint + std::string(11, ' '));
  EXPECT_EQ(s.cursor_row, 12);
  EXPECT_EQ(s.cursor_column, 61);  // behind the copies' one cell
}

TEST(StartingNumbers, ANumberTooLargeBeepsAndIsEditedAgainAsTyped) {
  TestSession t;
  LoadNumbers(t);
  ClearField(t.terminal);
  t.terminal.Type("40000\r");
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(t.terminal.bells(), 1);
  EXPECT_EQ(TextAt(s, 8, 60, 6), "40000-");
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 65);
}

const ScreenKeyCase kKeyCases[] = {
    {"an emptied number is stored as 1",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Press({kEnterKey, FunctionKey(1)});
     },
     {{12, "1"}, {13, "12"}, {17, "0"}},
     0},
    {"leading zeros are dropped",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("000123");
       k.Press(FunctionKey(1));
     },
     {{12, "123"}},
     0},
    {"F1 in field 2 stores a typed 0 as 1 and skips the copies",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("0");
       k.Press(FunctionKey(1));
     },
     {{12, "1"}, {13, "1"}, {17, "0"}},
     0},
    {"six zeros are stored as 1",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("000000");
       k.Press(FunctionKey(10));
     },
     {{13, "1"}},
     0},
    {"letters behind the digits are dropped when the field is left",
     [](ScriptedTerminal& k) {
       k.Press({kEnterKey, FunctionKey(1)});
     },
     {{13, "12"}},
     0},
    {"F10 leaves with the number normalised",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("007");
       k.Press(FunctionKey(10));
     },
     {{12, "7"}},
     0},
    {"copies 0 are stored as 1 and Enter on the copies leaves",
     [](ScriptedTerminal& k) { PressTimes(k, kEnterKey, 3); },
     {{12, "1"}, {13, "12"}, {17, "1"}},
     0},
    {"empty copies are stored as 1",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 2);
       ClearField(k);
       k.Press(kEnterKey);
     },
     {{17, "1"}},
     0},
    {"a copies digit is stored as typed, F1 leaves from the copies too",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 2);
       ClearField(k);
       k.Type("7");
       k.Press(FunctionKey(1));
     },
     {{17, "7"}},
     0},
    {"Up on field 1 edits it again without a beep",
     [](ScriptedTerminal& k) {
       k.Press(kUpKey);
       ClearField(k);
       k.Type("5");
       k.Press(FunctionKey(1));
     },
     {{12, "5"}, {13, "12AB"}},
     0},
    {"Up goes from the copies to field 2 and on to field 1, normalising each",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 2);
       k.Press(kUpKey);
       ClearField(k);
       k.Type("042");
       k.Press(kUpKey);
       ClearField(k);
       k.Type("8");
       k.Press(FunctionKey(10));
     },
     {{12, "8"}, {13, "42"}, {17, "1"}},
     0},
    {"the largest number is kept",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("32767");
       k.Press(FunctionKey(1));
     },
     {{12, "32767"}},
     0},
    {"a number too large is refused until corrected",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("40000\r");
       k.Press({kBackspaceKey, kEnterKey, FunctionKey(1)});
     },
     {{12, "4000"}, {13, "12"}},
     1},
    {"not even F1 leaves a number too large",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("032768");
       k.Press({FunctionKey(1), kBackspaceKey, FunctionKey(1)});
     },
     {{12, "3276"}},
     1},
};

TEST(StartingNumbers, KeyScripts) { ExpectKeyCases(kKeyCases, LoadNumbers, EditStartingNumbers); }

}  // namespace
}  // namespace km
