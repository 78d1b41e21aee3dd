#include "console/key_choice.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::TestSession;

struct ChoiceCase {
  const char* name;
  std::string valid;
  std::vector<Key> keys;
  std::int16_t key_code;
  std::string key_text;
  int bells;
  std::string echo;  // what appears at the cursor
};

TEST(GetChoice, ResultsEchoAndRefusals) {
  const std::vector<ChoiceCase> cases = {
      {"lower case accepted", "CQ", {Key{'c', 0}}, 0, "C", 0, "C"},
      {"refused keys beep, then q",
       "CQ",
       {Key{'x', 0}, Key{'7', 0}, ExtendedKey(scan::kUp), Key{'q', 0}},
       0,
       "Q",
       3,
       "Q"},
      {"Esc ends silently", "CQ", {kEscKey}, 27, "\x1B", 0, ""},
      {"F1 ends silently", "CQ", {FunctionKey(1)}, -59, kF1Text, 0, ""},
      {"F10 ends silently", "", {FunctionKey(10)}, -68, kF10Text, 0, ""},
      {"Enter means yes", "YN\r", {kEnterKey}, 0, "Y", 0, "Y"},
      {"Enter refused without it", "YN", {kEnterKey, Key{'n', 0}}, 0, "N", 1, "N"},
      {"empty set refuses letters", "", {Key{'a', 0}, kEscKey}, 27, "\x1B", 1, ""},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    t.session.console.SetColour(colour::kBrightWhite, colour::kBlack);
    t.session.console.MoveCursor(14, 40);
    for (Key key : c.keys) t.terminal.Press(key);
    GetChoice(t.session, c.valid);
    EXPECT_EQ(t.session.KeyCode, c.key_code);
    EXPECT_EQ(t.session.KeyText, c.key_text);
    EXPECT_EQ(t.terminal.bells(), c.bells);
    EXPECT_EQ(testing::TextAt(t.session.console.Image(), 14, 40, 1), c.echo.empty() ? " " : c.echo);
    EXPECT_EQ(t.session.console.CursorColumn(), 40 + static_cast<int>(c.echo.size()));
  }
}

TEST(GetChoice, EchoFollowsANoticeInItsColours) {
  TestSession t;
  ShowNotice(t.session.console, std::string(39, 'm'));
  t.terminal.Type("y");
  GetChoice(t.session, "YN");
  const Cell echo = t.session.console.Image().At(20, 61);
  EXPECT_EQ(echo.character, 'Y');
  EXPECT_EQ(echo.attribute, kBrightWhiteOnBlack);
  EXPECT_TRUE(t.session.console.CursorVisible());
}

TEST(GetChoice, EnterAloneIsEchoedAsALineEnd) {
  TestSession t;
  t.session.console.MoveCursor(20, 61);
  t.terminal.Press(kEnterKey);
  GetChoice(t.session, "\r");
  EXPECT_EQ(t.session.KeyText, "\r");
  EXPECT_EQ(t.session.console.CursorColumn(), 1);
}

}  // namespace
}  // namespace km
