/*
 * Drives the key prompts and menu helpers against a scripted terminal. The prompt tests queue keys
 * in a TestSession, make the call, then check the result words, the cursor and the screen. The
 * menu helpers need no session and are partly checked at compile time.
 */
#include "console/key_choice.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// The set, the Enter mode and the keys go in; the rest is expected, an empty echo meaning that
// nothing is printed.
struct ChoiceCase {
  const char* name;
  std::string valid;
  EnterKey enter;
  const char* keys;
  std::int16_t key_code;
  std::string key_text;
  int bells;
  std::string echo;  // what appears at the cursor
};

TEST(GetChoice, ResultsEchoAndRefusals) {
  const std::vector<ChoiceCase> cases = {
      {"lower case accepted", "CQ", EnterKey::kAsListed, "c", 0, "C", 0, "C"},
      {"refused keys beep, then q", "CQ", EnterKey::kAsListed, "x7<up>q", 0, "Q", 3, "Q"},
      {"Esc ends silently", "CQ", EnterKey::kAsListed, "<esc>", 27, "\x1B", 0, ""},
      {"F1 ends silently", "CQ", EnterKey::kAsListed, "<f1>", -59, kF1Text, 0, ""},
      {"F10 ends silently", "", EnterKey::kAsListed, "<f10>", -68, kF10Text, 0, ""},
      {"Enter means yes", "YN", EnterKey::kMeansYes, "<ret>", 0, "Y", 0, "Y"},
      {"N beside Enter for yes", "YN", EnterKey::kMeansYes, "n", 0, "N", 0, "N"},
      {"Enter refused without it", "YN", EnterKey::kAsListed, "<ret>n", 0, "N", 1, "N"},
      {"empty set refuses letters", "", EnterKey::kAsListed, "a<esc>", 27, "\x1B", 1, ""},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per case, so no bell, key or result word carries over from the row before.
    TestSession t;
    t.session.console.SetColour(colour::kBrightWhite, colour::kBlack);
    t.session.console.MoveCursor(14, 40);
    t.terminal.Press(c.keys);
    GetChoice(t.session, c.valid, c.enter);
    EXPECT_EQ(t.session.KeyCode, c.key_code);
    EXPECT_EQ(t.session.KeyText, c.key_text);
    EXPECT_EQ(t.terminal.Bells(), c.bells);
    // Without an echo the cell must still be blank and the cursor still at column 40; a letter
    // moves it to 41.
    EXPECT_EQ(TextAt(t.session.console.Image(), 14, 40, 1), c.echo.empty() ? " " : c.echo);
    EXPECT_EQ(t.session.console.CursorColumn(), 40 + static_cast<int>(c.echo.size()));
  }
}

TEST(GetChoice, EchoFollowsANoticeInItsColours) {
  TestSession t;
  ShowNotice(t.session.console, std::string(39, 'm'));
  t.terminal.Press("y");
  GetChoice(t.session, "YN");
  // The 39 characters fill columns 22 to 60 of row 20, so the echo lands at 61.
  const Cell echo = t.session.console.Image().At(20, 61);
  EXPECT_EQ(echo.character, 'Y');
  EXPECT_EQ(echo.attribute, kBrightWhiteOnBlack);
  EXPECT_TRUE(t.session.console.CursorVisible());
}

TEST(GetChoice, EnterAloneIsEchoedAsALineEnd) {
  TestSession t;
  t.session.console.MoveCursor(20, 61);
  t.terminal.Press("<ret>");
  GetChoice(t.session, "\r");
  EXPECT_EQ(t.session.KeyText, "\r");
  // Printing the carriage return takes the cursor from column 61 back to 1.
  EXPECT_EQ(t.session.console.CursorColumn(), 1);
}

struct MenuLine {
  const char* text;
};

// A question with its answer typed ahead is not drawn first (the next
// screen is, once the keys are read); a message's wait for any key always
// is, so that the message is seen.
TEST(WaitForAnyKey, ShowsTheScreenThoughKeysAreTypedAhead) {
  TestSession t;
  t.session.console.Print("QUESTION");
  t.terminal.TypeAhead("y");
  GetChoice(t.session, "YN");
  EXPECT_EQ(t.session.KeyText, "Y");
  // The Q is already printed at (1, 1), yet the screen last presented is still blank there.
  EXPECT_EQ(t.terminal.LastPresented().At(1, 1).character, ' ') << "drawn before its key";

  t.session.console.Print(" MESSAGE");
  t.terminal.TypeAhead("x");
  WaitForAnyKey(t.session);
  EXPECT_EQ(t.terminal.KeysLeft(), 0u);
  // 8 + 1 + 8 = 17 characters: the question, its echoed answer and the message.
  EXPECT_EQ(ScreenText(t.terminal.LastPresented()).substr(0, 17), "QUESTIONY MESSAGE");
}

TEST(FirstLetters, AreTheValidSetOfAMenuChosenByThemWhenEachHasItsOwn) {
  constexpr MenuLine kLines[] = {{"LIST"}, {"RESET"}, {"ERASE"}};
  EXPECT_EQ(FirstLetters(kLines, &MenuLine::text), "LRE");
  EXPECT_EQ(ChosenLine(kLines, &MenuLine::text, "R"), &kLines[1]);
  EXPECT_EQ(ChosenLine(kLines, &MenuLine::text, "X"), nullptr);
  // Two bytes fail the one-character test before any letter is compared.
  EXPECT_EQ(ChosenLine(kLines, &MenuLine::text, kF1Text), nullptr);
  static_assert(FirstLettersDiffer(kLines, &MenuLine::text));
  constexpr MenuLine kOneLetterTwice[] = {{"PAPER"}, {"LAST"}, {"PRINT"}};
  // PAPER and PRINT clash on P although LAST stands between them: a letter is compared with all
  // earlier ones.
  static_assert(!FirstLettersDiffer(kOneLetterTwice, &MenuLine::text));
  constexpr MenuLine kNotUpperCase[] = {{"paper"}};
  static_assert(!FirstLettersDiffer(kNotUpperCase, &MenuLine::text));
  constexpr MenuLine kNotALetter[] = {{"- PAPER"}};
  static_assert(!FirstLettersDiffer(kNotALetter, &MenuLine::text));
}

}  // namespace
}  // namespace km::testing
