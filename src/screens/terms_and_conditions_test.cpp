#include "screens/terms_and_conditions.h"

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

// Factory defaults, with a text padded by an earlier visit and one longer
// than its field, as only a hand-edited settings file holds it.
void LoadTerms(TestSession& t) {
  ApplyFactoryDefaults(t.session.settings);
  t.session.settings[19] = "paid by check" + std::string(12, ' ');
  t.session.settings[20] = "NET 30 DAYS AFTER DELIVERY DATE";
}

TEST(TermsAndConditions, ScreenLayoutWhileTheFirstSelectionIsEdited) {
  TestSession t;
  LoadTerms(t);
  EXPECT_FALSE(RunScreen(t, EditTermsAndConditions));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 24, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 3, 24, 34), "\xBA  CUSTOMIZE TERMS & CONDITIONS  \xBA");
  EXPECT_EQ(s.At(3, 26).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 7, 9, 64), "\xC9" + std::string(62, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 18, 9, 64), "\xC8" + std::string(62, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(18, 73).attribute, kBrightWhiteOnBlue);

  EXPECT_EQ(TextAt(s, 8, 12, 59), "Enter New Terms For Selection #1: PAID - CASH--------------");
  EXPECT_EQ(s.At(8, 12).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(8, 46).attribute, kYellowOnBlack);
  // Trimmed of its padding on entry, and cut to the field.
  EXPECT_EQ(TextAt(s, 9, 12, 59), "Enter New Terms For Selection #2: paid by check------------");
  EXPECT_EQ(s.At(9, 46).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(9, 59).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 10, 12, 59), "Enter New Terms For Selection #3: NET 30 DAYS AFTER DELIVER");
  EXPECT_EQ(TextAt(s, 17, 12, 59), "Enter New Terms For Selection 10: SPECIAL PRE-ARRANGEMENT--");
  EXPECT_EQ(TextAt(s, 24, 1, 80), std::string(80, '_'));
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 57);

  EXPECT_EQ(t.session.settings[19], "paid by check");
  EXPECT_EQ(t.session.settings[20], "NET 30 DAYS AFTER DELIVER");
}

const ScreenKeyCase kKeyCases[] = {
    {"F1 at once keeps the case and pads nothing",
     [](ScriptedTerminal& k) { k.Press(FunctionKey(1)); },
     {{18, "PAID - CASH"}, {19, "paid by check"}, {20, "NET 30 DAYS AFTER DELIVER"}},
     0},
    {"completing the screen capitalises and pads all ten",
     [](ScriptedTerminal& k) { PressTimes(k, kEnterKey, 10); },
     {{18, "PAID - CASH" + std::string(14, ' ')},
      {19, "PAID BY CHECK" + std::string(12, ' ')},
      {20, "NET 30 DAYS AFTER DELIVER"},
      {27, "SPECIAL PRE-ARRANGEMENT  "}},
     0},
    {"lower case typed stays until the tenth selection is finished",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Type("cod only  ");
       PressTimes(k, kEnterKey, 8);
       k.Press(FunctionKey(10));  // on selection 10
     },
     {{18, "cod only"}, {19, "paid by check"}, {27, "SPECIAL PRE-ARRANGEMENT"}},
     0},
    {"an emptied selection is empty, or 25 blanks once completed",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       PressTimes(k, kEnterKey, 9);
     },
     {{19, std::string(25, ' ')}},
     0},
    {"Up on selection 1 beeps and edits it again",
     [](ScriptedTerminal& k) {
       k.Press(kUpKey);
       ClearField(k);
       k.Type("x");
       k.Press(FunctionKey(1));
     },
     {{18, "x"}},
     1},
    {"Up on selection 10 goes back to selection 9",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 9);
       k.Press(kUpKey);
       ClearField(k);
       k.Type("due now");
       k.Press(FunctionKey(1));
     },
     {{26, "due now"}, {27, "SPECIAL PRE-ARRANGEMENT"}},
     0},
    {"Esc, Down, PgUp, PgDn and F2 to F9 move on like Enter",
     [](ScriptedTerminal& k) {
       const Key exits[] = {kEscKey,        kDownKey,       kPgUpKey,
                            kPgDnKey,       FunctionKey(2), FunctionKey(4),
                            FunctionKey(6), FunctionKey(8), FunctionKey(9)};
       for (Key exit : exits) {
         ClearField(k);
         k.Type("t");
         k.Press(exit);
       }
       k.Type("!");
       k.Press(kEnterKey);  // selection 10 completes the screen
     },
     {{18, "T" + std::string(24, ' ')},
      {26, "T" + std::string(24, ' ')},
      {27, "SPECIAL PRE-ARRANGEMENT! "}},
     0},
};

TEST(TermsAndConditions, KeyScripts) {
  ExpectKeyCases(kKeyCases, LoadTerms, EditTermsAndConditions);
}

}  // namespace
}  // namespace km
