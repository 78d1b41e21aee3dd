#include "screens/sales_categories.h"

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

std::string Frame(char left, char fill, char right, int inner) {
  return std::string(1, left) + std::string(inner, fill) + std::string(1, right);
}

// Factory defaults with two names that do not fit their field.
void LoadNames(TestSession& t) {
  ApplyFactoryDefaults(t.session.settings);
  t.session.settings[1] = "Cat one    xyz";
  t.session.settings[2] = "Twelve chars";
}

TEST(SalesCategories, ScreenLayoutWhileTheFirstNameIsEdited) {
  TestSession t;
  LoadNames(t);
  t.session.settings[3] = "ab      ";
  EXPECT_FALSE(RunScreen(t, EditSalesCategories));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));

  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(6, 40).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(22, 80).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 2, 24, 32), Frame('\xC9', '\xCD', '\xBB', 30));
  EXPECT_EQ(TextAt(s, 4, 24, 32), Frame('\xC8', '\xCD', '\xBC', 30));
  EXPECT_EQ(s.At(2, 24).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(2, 56).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 3, 24, 32), "\xBA RENAME ALL SALES CATEGORIES  \xBA");
  EXPECT_EQ(s.At(3, 25).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 7, 12, 56), Frame('\xC9', '\xCD', '\xBB', 54));
  EXPECT_EQ(TextAt(s, 20, 12, 56), Frame('\xC8', '\xCD', '\xBC', 54));
  EXPECT_EQ(TextAt(s, 13, 12, 3), "\xBA  ");
  EXPECT_EQ(s.At(13, 13).attribute, kBrightWhiteOnBlack);

  // Field 1 in the editor's yellow, the others as stored, trimmed, over the
  // prompts' dashes; a name too long for its field is cut on entry.
  EXPECT_EQ(TextAt(s, 8, 15, 50), "Enter New Name For Sales Category #1:  Cat one    ");
  EXPECT_EQ(s.At(8, 54).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 9, 15, 50), "Enter New Name For Sales Category #2:  Twelve char");
  EXPECT_EQ(s.At(9, 15).attribute, kLightGreyOnBlack);
  EXPECT_EQ(s.At(9, 53).attribute, kLightGreyOnBlack);
  EXPECT_EQ(s.At(9, 54).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 10, 15, 50), "Enter New Name For Sales Category #3:  ab---------");
  EXPECT_EQ(s.At(10, 56).attribute, kLightGreyOnBlack);
  EXPECT_EQ(TextAt(s, 17, 15, 50), "Enter New Name For Sales Category 10:  Sale Cat 10");
  EXPECT_EQ(TextAt(s, 18, 15, 50), "Enter New Name For Sales Category 11:  LABOR CHRGS");
  EXPECT_EQ(TextAt(s, 19, 15, 50), "Enter New Name For Sales Category 12:  SHIPPING---");
  EXPECT_EQ(TextAt(s, 24, 1, 80), std::string(80, '_'));

  // A full field: the cursor waits behind its last cell.
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.cursor_column, 65);
  EXPECT_TRUE(s.cursor_visible);

  EXPECT_EQ(t.session.settings[2], "Twelve char");
  EXPECT_EQ(t.session.settings[3], "ab      ");  // cut, not trimmed, until edited
}

TEST(SalesCategories, AfterACompletedVisitCategoryTwelveCoversItsDashes) {
  TestSession t;
  ApplyFactoryDefaults(t.session.settings);
  PressTimes(t.terminal, kEnterKey, 12);
  ASSERT_TRUE(RunScreen(t, EditSalesCategories));
  EXPECT_FALSE(RunScreen(t, EditSalesCategories));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 18, 54, 11), "LABOR CHRGS");
  EXPECT_EQ(TextAt(s, 19, 54, 11), "SHIPPING   ");
  EXPECT_EQ(s.At(19, 64).attribute, kBrightWhiteOnBlack);
  // The padded blanks count as text: the cursor starts behind them.
  EXPECT_EQ(s.cursor_column, 65);
}

const ScreenKeyCase kKeyCases[] = {
    {"F1 at once leaves names cut, the first one trimmed, none padded",
     [](ScriptedTerminal& k) { k.Press(FunctionKey(1)); },
     {{1, "Cat one"}, {2, "Twelve char"}, {3, "Sale Cat #3"}, {57, "SHIPPING"}},
     0},
    {"F10 acts like F1",
     [](ScriptedTerminal& k) { k.Press(FunctionKey(10)); },
     {{1, "Cat one"}, {2, "Twelve char"}, {57, "SHIPPING"}},
     0},
    {"completing every field pads every name to 11",
     [](ScriptedTerminal& k) { PressTimes(k, kEnterKey, 12); },
     {{1, "Cat one    "},
      {2, "Twelve char"},
      {10, "Sale Cat 10"},
      {11, "LABOR CHRGS"},
      {57, "SHIPPING   "}},
     0},
    {"an emptied name stays empty when left early",
     [](ScriptedTerminal& k) {
       ClearField(k);
       k.Press(FunctionKey(1));
     },
     {{1, ""}},
     0},
    {"an emptied name becomes 11 blanks on completion",
     [](ScriptedTerminal& k) {
       ClearField(k);
       PressTimes(k, kEnterKey, 12);
     },
     {{1, std::string(11, ' ')}},
     0},
    {"Up on field 1 beeps and edits field 1 again",
     [](ScriptedTerminal& k) {
       k.Press(kUpKey);
       ClearField(k);
       k.Type("z");
       k.Press(FunctionKey(1));
     },
     {{1, "z"}, {2, "Twelve char"}},
     1},
    {"Up on field 12 goes back to field 11",
     [](ScriptedTerminal& k) {
       PressTimes(k, kEnterKey, 11);
       k.Press(kUpKey);
       ClearField(k);
       k.Type("q");
       k.Press(FunctionKey(1));
     },
     {{1, "Cat one"}, {11, "q"}, {57, "SHIPPING"}},
     0},
    {"text typed before Up stays in the slot",
     [](ScriptedTerminal& k) {
       k.Press(kEnterKey);
       ClearField(k);
       k.Type("new ");
       k.Press(kUpKey);
       k.Press(FunctionKey(10));
     },
     {{1, "Cat one"}, {2, "new"}},
     0},
    {"Esc, Down, PgUp, PgDn and F2 to F9 move on and keep the lower-case edit",
     [](ScriptedTerminal& k) {
       const Key exits[] = {kEscKey,        kDownKey,       kPgUpKey,       kPgDnKey,
                            FunctionKey(2), FunctionKey(3), FunctionKey(5), FunctionKey(9)};
       char letter = 'a';
       for (Key exit : exits) {
         ClearField(k);
         k.Type(std::string(1, letter++));
         k.Press(exit);
       }
       k.Press(FunctionKey(1));  // on field 9
     },
     {{1, "a"},
      {2, "b"},
      {3, "c"},
      {4, "d"},
      {5, "e"},
      {6, "f"},
      {7, "g"},
      {8, "h"},
      {9, "Sale Cat #9"}},
     0},
    {"a name that fills its field refuses typing until the cursor moves",
     [](ScriptedTerminal& k) {
       k.Type("x");
       k.Press(ExtendedKey(scan::kLeft));
       k.Type("!");
       k.Press(FunctionKey(1));
     },
     {{1, "Cat one   !"}},
     1},
};

TEST(SalesCategories, KeyScripts) { ExpectKeyCases(kKeyCases, LoadNames, EditSalesCategories); }

}  // namespace
}  // namespace km
