#include "maintenance/date_and_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "support/private_system_bus.h"
#include "support/screen_script.h"
#include "support/stand_in_clock.h"
#include "support/temp_folder.h"
#include "system/timedated_client.h"

namespace km::testing {
namespace {

// Compares down to the second, the finest part that the screen can set. Show prints the same six
// fields when a comparison fails.
bool SameMoment(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

std::string Show(const DateTime& d) {
  char text[40];
  (void)std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                      d.hour, d.minute, d.second);
  return text;
}

// A session as the main menu hands it over: the current colour bright white
// on black.
std::unique_ptr<TestSession> MenuSession() {
  // DrawDateBox sets no colour before it draws its frame, so the colour left by the caller is a
  // precondition of the screen. Without this line the colour maps below would not hold.
  auto t = std::make_unique<TestSession>();
  t->session.console.SetColour(colour::kBrightWhite, colour::kBlack);
  return t;
}

// The notice the operator reads, or "" when the screen went straight back
// to the menu. Fails the test when it waited for a key without one.
std::string NoticeShown(TestSession& t, bool returned) {
  // A return without a wait means that no notice was left standing. Otherwise the red bar must be
  // there; the check is an EXPECT, so the text is still read and reported when the colour is
  // wrong.
  if (returned) return "";
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(s.At(kNoticeTop, kNoticeLeft).attribute, kBrightWhiteOnRed) << ScreenDump(s);
  const std::string bar = NoticeBarText(s);
  // Cuts the blanks that centre the message in its bar. An all-blank bar is caught first, because
  // substr throws when it is given npos as its start. The length counts both ends: text from
  // position 3 to 10 is 10 - 3 + 1 = 8 characters.
  const size_t first = bar.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return bar.substr(first, bar.find_last_not_of(' ') - first + 1);
}

// The year is passed as two digits: below 50 it belongs to 2000, from 50 on to 1900. So 49 is
// tried as 2049 and 50 as 1950, the two ends of the window.
TEST(CheckDate, MonthLengthsLeapYearsAndTheCenturyWindow) {
  struct Case {
    int month, day, year;
    bool valid;
  };
  // February 29 is tried on both sides of the leap rule; 2000 passes because it divides by 400.
  // Months 0 and 13 also guard the order inside CheckDate: the range is checked before the month
  // picks an entry of a 13-entry table, where 13 would lie past the end.
  const Case cases[] = {
      {2, 29, 0, true},                                            // 2000 is a leap year
      {2, 29, 99, false},                                          // 1999 is not
      {2, 28, 99, true},   {2, 30, 0, false},  {2, 29, 48, true},  // 2048
      {2, 29, 50, false},                                          // 1950
      {4, 31, 91, false},  {4, 30, 91, true},  {6, 31, 91, false}, {9, 31, 91, false},
      {11, 31, 91, false}, {12, 31, 49, true}, {1, 31, 91, true},  {1, 32, 91, false},
      {1, 0, 91, false},   {0, 1, 91, false},  {13, 1, 91, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckDate(c.month, c.day, c.year), c.valid)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

// Calls ValidateDate without the entry screen around it and checks all it reports: the return
// value, KeyCode, the rewritten date, the bell and the text drawn.
TEST(ValidateDate, NormalisesTheDateOrEmptiesIt) {
  struct Case {
    const char* typed;
    const char* result;  // empty: invalid
  };
  // A date fails at one of three steps. "1/2/3" has only five characters and is dropped at once;
  // "1/2/91" has six, but only four are left without its separators; "123456" becomes 12/34/56 and
  // fails as a day. "12251991" keeps its first four characters and its last two, which gives
  // 12/25/91.
  const Case cases[] = {
      {"01-02-91", "01/02/91"},
      {"01.02.91", "01/02/91"},
      {"01\\02\\91", "01/02/91"},
      {"010291", "01/02/91"},
      {"01 02 91", "01/02/91"},
      {"12251991", "12/25/91"},
      {"02/29/00", "02/29/00"},
      {"12/31/49", "12/31/49"},
      {"02/29/99", ""},
      {"02/30/00", ""},
      {"04/31/91", ""},
      {"1/2/91", ""},
      {"1/2/3", ""},
      {"1/1/01", ""},
      {"123456", ""},
      {"1A/01/99", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    const bool valid = *c.result != '\0';
    // ValidateDate waits for a key under the error box, so an invalid row needs one in the script
    // before the call.
    if (!valid) t->terminal.Press("x");  // the key that clears the error box
    std::string date = c.typed;
    EXPECT_EQ(ValidateDate(t->session, date, 10, 46), valid);
    EXPECT_EQ(t->session.KeyCode, valid ? 0 : 1);
    EXPECT_EQ(date, c.result);
    EXPECT_EQ(t->terminal.Bells(), valid ? 0 : 1);
    // Shows that an invalid date used up its one key. For a valid date no key was loaded, so a
    // wait there would find nothing to read.
    EXPECT_EQ(t->terminal.KeysLeft(), 0u);
    if (valid) {
      // ValidateDate draws a valid date but leaves it to its caller to flush, so the test does so
      // before it looks at the presented screen.
      t->session.console.Flush();
      EXPECT_EQ(TextAt(t->terminal.LastPresented(), 10, 46, 8), c.result);
      EXPECT_EQ(t->terminal.LastPresented().At(10, 46).attribute, kYellowOnBlack);
    }
  }
}

// The field lies over the prompt's MM/DD/YY.
constexpr std::string_view kDateBoxText = R"(
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                     ╔══════════════════════════════════╗                       |
  |                     ║   Enter Today's Date: --------   ║                       |
  |                     ║                                  ║                       |
  |                     ╚══════════════════════════════════╝                       |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// One letter for each cell of the text above. The y run in row 10 is the entry field, columns 46
// to 53: eight cells in yellow on black, over the last eight characters of the prompt.
constexpr std::string_view kDateBoxColours = R"(
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwggggggggggggggggggggggg|
  |gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyywwwwggggggggggggggggggggggg|
  |gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwggggggggggggggggggggggg|
  |gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// No key is loaded, so the run ends at the first wait, in the empty date field. These two pictures
// are the base from which later tests change single rows.
TEST(SetDateAndTime, TheDateBoxAndItsEmptyField) {
  auto t = MenuSession();
  // False is what is wanted here: the screen is still waiting in the field.
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kDateBoxText));
  EXPECT_TRUE(ColoursAre(s, kDateBoxColours));
  EXPECT_TRUE(CursorIs(s, 10, 46, CursorShape::kOverwrite));
}

// The date typed has five characters, one too few for ValidateDate to look at its parts. The first
// run stops under the error box, the second answers it and must find a clean date box.
TEST(SetDateAndTime, AnInvalidDateShowsTheErrorBoxThenTheWholeBoxAgain) {
  auto t = MenuSession();
  t->terminal.Press("1/2/3<ret>");
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  // The small box over the date box, the date as typed still in its field.
  const std::string invalid_date_text = WithRows(kDateBoxText, R"(
     9|                     ╔═════════╔════════════════╗═══════╗                       |
    10|                     ║   Enter ║ INVALID DATE:  ║3---   ║                       |
    11|                     ║         ╚════════════════╝       ║                       |
  )");
  // WithRows swaps in the rows named by number and keeps the others. The error box covers columns
  // 32 to 49, and with them the first four cells of the field: of "1/2/3---" only "3---" is left
  // to see, in the four yellow cells 50 to 53.
  const std::string invalid_date_colours = WithRows(kDateBoxColours, R"(
    10|gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyywwwwggggggggggggggggggggggg|
  )");
  EXPECT_TRUE(TextIs(s, invalid_date_text));
  EXPECT_TRUE(ColoursAre(s, invalid_date_colours));
  // ValidateDate puts the cursor behind the colon itself; in the entry field it had the overwrite
  // shape.
  EXPECT_TRUE(CursorIs(s, 10, 48, CursorShape::kNormal));
  EXPECT_EQ(t->terminal.Bells(), 1);

  // A fresh session types the same keys again with one more, as the first run has used up its
  // script.
  auto again = MenuSession();
  again->terminal.Press("1/2/3<ret><down>");  // any key
  EXPECT_FALSE(RunScreen(*again, SetDateAndTime));
  const ScreenImage& r = again->terminal.LastPresented();
  // The whole box must be drawn anew here: redrawing the field alone would leave the error box's
  // frame across it. The field is empty because ValidateDate clears a date it refuses.
  EXPECT_TRUE(TextIs(r, kDateBoxText));
  EXPECT_TRUE(ColoursAre(r, kDateBoxColours));
  EXPECT_TRUE(CursorIs(r, 10, 46, CursorShape::kOverwrite));
  // A refused date must never reach the clock, not even while the screen goes on asking.
  EXPECT_TRUE(again->clock.set_calls.empty());
}

// The screen cleared, no key help.
constexpr std::string_view kConfirmationText = R"(
  |                                                                                |
  |                   ╔═════════════════════════════════════════╗                  |
  |                   ║                                         ║                  |
  |                   ║   RESETTING THE SYSTEM DATE & TIME      ║                  |
  |                   ║                                         ║                  |
  |                   ║         NEW VALUES BEING SET            ║                  |
  |                   ║                                         ║                  |
  |                   ║            DATE: 12/25/91               ║                  |
  |                   ║            TIME: 09:30:00               ║                  |
  |                   ║                                         ║                  |
  |                   ╚═════════════════════════════════════════╝                  |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// W is the blue backdrop and w the black box on it. The y runs in rows 8 and 9 are columns 33 to
// 46, the fourteen characters of "DATE: 12/25/91" and of the time below it; later tests read the
// values there with TextAt.
constexpr std::string_view kConfirmationColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwyyyyyyyyyyyyyywwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwyyyyyyyyyyyyyywwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
)";

// Follows one entry all the way: eight digits are cut to 12/25/91, four digits become 09:30:00,
// the confirmation screen shows both and the clock gets them in two steps.
TEST(SetDateAndTime, ATypedDateAndTimeAreConfirmedAndSetDateFirst) {
  auto t = MenuSession();
  t->terminal.Press("12251991<ret>0930<ret>");
  // An ASSERT, since the checks below make sense only when the screen has ended. With everything
  // set nothing is drawn after the confirmation, so that is the last screen presented.
  ASSERT_TRUE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kConfirmationText));
  EXPECT_TRUE(ColoursAre(s, kConfirmationColours));
  EXPECT_TRUE(CursorHidden(s));
  // The date keeps the time of day it had, then the time is set on it.
  ASSERT_EQ(t->clock.set_calls.size(), 2u);
  // The hour, minute and second are the fake clock's own, 14:30:15: a date step changes the date
  // alone.
  EXPECT_TRUE(SameMoment(t->clock.set_calls[0], {1991, 12, 25, 14, 30, 15}))
      << Show(t->clock.set_calls[0]);
  // The second moment builds on the first, which is why the order counts. With the time set first,
  // the first moment would have been 2026-12-22 09:30:00.
  EXPECT_TRUE(SameMoment(t->clock.set_calls[1], {1991, 12, 25, 9, 30, 0}))
      << Show(t->clock.set_calls[1]);
  EXPECT_EQ(t->terminal.Bells(), 0);
}

// An empty date is filled in as 070403 and then takes the same road as a typed one, which adds the
// slashes. An empty time is written with its colons at once, 08:05:09, and needs no further
// change.
TEST(SetDateAndTime, EmptyFieldsTakeTodayAndNow) {
  auto t = MenuSession();
  // Single-digit parts show that each is padded to two digits, and 2003 that only the year's last
  // two are kept; 03 is then read as 2003 again.
  t->clock.now = {2003, 7, 4, 8, 5, 9};
  t->terminal.Press("<ret>");
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  // Today's date normalised into the date field, the time asked for below it.
  const std::string time_entry_text = WithRows(kDateBoxText, R"(
    10|                     ║   Enter Today's Date: 07/04/03   ║                       |
    11|                     ║   Enter Current Time: --------   ║                       |
  )");
  const std::string time_entry_colours = WithRows(kDateBoxColours, R"(
    11|gggggggggggggggggggggwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyywwwwggggggggggggggggggggggg|
  )");
  EXPECT_TRUE(TextIs(s, time_entry_text));
  EXPECT_TRUE(ColoursAre(s, time_entry_colours));
  EXPECT_TRUE(CursorIs(s, 11, 46, CursorShape::kOverwrite));

  // The first run stopped at the time field; this one leaves that empty too and goes on to the
  // clock.
  auto both = MenuSession();
  both->clock.now = {2003, 7, 4, 8, 5, 9};
  both->terminal.Press("<ret><ret>");
  ASSERT_TRUE(RunScreen(*both, SetDateAndTime));
  EXPECT_EQ(TextAt(both->terminal.LastPresented(), 8, 33, 14), "DATE: 07/04/03");
  EXPECT_EQ(TextAt(both->terminal.LastPresented(), 9, 33, 14), "TIME: 08:05:09");
  // Empty fields do not skip the setting: the clock is still given both steps, here with the
  // moment it already shows.
  ASSERT_EQ(both->clock.set_calls.size(), 2u);
  EXPECT_TRUE(SameMoment(both->clock.set_calls[0], {2003, 7, 4, 8, 5, 9}));
  EXPECT_TRUE(SameMoment(both->clock.set_calls[1], {2003, 7, 4, 8, 5, 9}));
}

// The time is judged by its length alone while it is typed: 4 and 6 characters are spelled out, 8
// are taken as they stand, and other lengths beep and ask again.
TEST(SetDateAndTime, TimeLengthsAreNormalisedOrAskedAgain) {
  struct Case {
    const char* typed;  // time answers, each ended by Enter
    const char* shown;  // on the confirmation screen
    int bells;
    DateTime second_set;
  };
  // "23.59.59" has eight characters, so its dots stay on the confirmation screen; the clock still
  // gets 23:59:59, as only positions 0, 3 and 6 are read as the starts of numbers. In the last row
  // answers of 1, 2, 5 and 7 characters give the four beeps before 1234 is taken.
  const Case cases[] = {
      {"0930<ret>", "09:30:00", 0, {2026, 12, 22, 9, 30, 0}},
      {"093015<ret>", "09:30:15", 0, {2026, 12, 22, 9, 30, 15}},
      {"23.59.59<ret>", "23.59.59", 0, {2026, 12, 22, 23, 59, 59}},
      {"930<ret>0930<ret>", "09:30:00", 1, {2026, 12, 22, 9, 30, 0}},
      {"1<ret>12<ret>12345<ret>1234567<ret>1234<ret>", "12:34:00", 4, {2026, 12, 22, 12, 34, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    // Leaves the date empty, so each row sets its time on the fake clock's own day, 2026-12-22.
    t->terminal.Press("<ret>");
    t->terminal.Press(c.typed);
    ASSERT_TRUE(RunScreen(*t, SetDateAndTime));
    EXPECT_EQ(TextAt(t->terminal.LastPresented(), 9, 33, 14), std::string("TIME: ") + c.shown);
    EXPECT_EQ(t->terminal.Bells(), c.bells);
    ASSERT_EQ(t->clock.set_calls.size(), 2u);
    // Entry 0 is the date step; the typed time shows only in entry 1.
    EXPECT_TRUE(SameMoment(t->clock.set_calls[1], c.second_set)) << Show(t->clock.set_calls[1]);
  }
}

// Stops right after the beep, to see that the refused 930 is gone from the field and that the date
// above need not be entered again.
TEST(SetDateAndTime, AShortTimeBeepsAndTheFieldIsAskedAgainEmpty) {
  auto t = MenuSession();
  t->terminal.Press("<ret>930<ret>");
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  EXPECT_EQ(t->terminal.Bells(), 1);
  // The prompt's twenty characters before the field begin at column 26, which puts the field at
  // column 46, where the cursor must be.
  EXPECT_EQ(TextAt(s, 11, 26, 28), "Enter Current Time: --------");
  EXPECT_EQ(s.cursor_row, 11);
  EXPECT_EQ(s.cursor_column, 46);
  EXPECT_TRUE(t->clock.set_calls.empty());
}

// Covers values the screen finds impossible itself and values the clock refuses, alone and mixed.
// A half that cannot be read is never handed to the clock, and the other half is tried all the
// same.
TEST(SetDateAndTime, TheDateAndTheTimeAreEachTriedWhateverBecameOfTheOther) {
  // The fake clock shows 2026-12-22 14:30:15 until it is set.
  struct Case {
    const char* typed;
    ClockFailure refuse_with;     // every setting of the clock fails so
    int refuse_before_year;       // or only a moment before this year
    // With a blank at each end, so that the comparison also shows that the message is whole and
    // has no stray text beside it.
    const char* notice;           // "" for none
    std::vector<DateTime> tried;  // the moments handed to the clock, in order
  };
  using enum ClockFault;
  // An impossible value adds no moment to `tried`, a refused one does: 010160 is tried as 1960,
  // and since the clock stayed where it was the time step falls on 2026-12-22. The wording follows
  // the reasons: one half failed names that half, the same reason twice becomes "CLOCK NOT SET",
  // and two different reasons share one notice if they fit. "12:00>99" fails for its 99 seconds,
  // not for the ">", which stands where no number is read.
  const Case cases[] = {
      {"<ret>99:99:99<ret>",
       {},
       0,
       " TIME NOT SET - NO SUCH TIME: 99:99:99 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"<ret>12:00>99<ret>",
       {},
       0,
       " TIME NOT SET - NO SUCH TIME: 12:00>99 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"<ret>24:00:00<ret>",
       {},
       0,
       " TIME NOT SET - NO SUCH TIME: 24:00:00 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"<ret>1*:00:00<ret>",
       {},
       0,
       " TIME NOT SET - NO SUCH TIME: 1*:00:00 ",
       {{2026, 12, 22, 14, 30, 15}}},
      // The date check reads ":" as the number 10, so this passes it as October.
      {"0:/01/91<ret>093000<ret>",
       {},
       0,
       " DATE NOT SET - NO SUCH DATE: 0:/01/91 ",
       {{2026, 12, 22, 9, 30, 0}}},
      {"0:/01/91<ret>99:99:99<ret>", {}, 0, " NO SUCH DATE - NO SUCH TIME ", {}},
      {"010160<ret>093000<ret>",
       {},
       1970,
       " DATE NOT SET - OUT OF RANGE ",
       {{1960, 1, 1, 14, 30, 15}, {2026, 12, 22, 9, 30, 0}}},
      {"<ret><ret>",
       {kNoPermission},
       0,
       " CLOCK NOT SET - NO PERMISSION ",
       {{2026, 12, 22, 14, 30, 15}, {2026, 12, 22, 14, 30, 15}}},
      {"0:/01/91<ret>093000<ret>",
       {kNoPermission},
       0,
       " NO SUCH DATE - TIME: NO PERMISSION ",
       {{2026, 12, 22, 9, 30, 0}}},
      {"<ret>99:99:99<ret>",
       {kNoPermission},
       0,
       " DATE: NO PERMISSION - NO SUCH TIME ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"070403<ret>080509<ret>", {}, 0, "", {{2003, 7, 4, 14, 30, 15}, {2003, 7, 4, 8, 5, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    t->clock.refuse_with = c.refuse_with;
    t->clock.refuse_before_year = c.refuse_before_year;
    t->terminal.Press(c.typed);
    const bool returned = RunScreen(*t, SetDateAndTime);
    const ScreenImage& s = t->terminal.LastPresented();
    SCOPED_TRACE(ScreenDump(s));
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(t->clock.set_calls.size(), c.tried.size());
    for (size_t i = 0; i < c.tried.size(); ++i) {
      EXPECT_TRUE(SameMoment(t->clock.set_calls[i], c.tried[i])) << Show(t->clock.set_calls[i]);
    }
    const std::string notice = c.notice;
    // Nothing to tell: the screen has to return without a bell and without waiting, and there is
    // no notice to look at below.
    if (notice.empty()) {
      EXPECT_TRUE(returned);  // straight back to the menu
      EXPECT_EQ(t->terminal.Bells(), 0);
      continue;
    }
    EXPECT_FALSE(returned);  // waits for a key under the notice
    // The width counts the blanks at both ends, so the text is read from where a message of that
    // length starts when centred.
    const int width = static_cast<int>(notice.size());
    ASSERT_LE(width, kNoticeBarWidth);
    EXPECT_EQ(TextAt(s, kNoticeMessageRow, PrintCenteredColumn(width), width), notice);
    EXPECT_EQ(s.At(kNoticeTop, kNoticeLeft).attribute, kBrightWhiteOnRed);
    // The rejected values must stay readable, as a notice may say only "NO SUCH DATE": it comes up
    // over the confirmation screen and does not replace it.
    EXPECT_EQ(TextAt(s, 8, 33, 6), "DATE: ");  // over the confirmation screen
    EXPECT_EQ(t->terminal.Bells(), 1);

    // The same entry from the start in a new session, with one key more: the key under the notice
    // must be enough to end the function.
    auto after_key = MenuSession();
    after_key->clock.refuse_with = c.refuse_with;
    after_key->clock.refuse_before_year = c.refuse_before_year;
    after_key->terminal.Press(c.typed);
    after_key->terminal.Press("<down>");
    EXPECT_TRUE(RunScreen(*after_key, SetDateAndTime));  // any key returns to the menu
  }
}

// The clock is set while the operator looks at the confirmation screen, and
// may take seconds: keys typed meanwhile are dropped when the notice comes,
// so it stays until a key pressed after it shows.
TEST(SetDateAndTime, KeysTypedWhileTheClockIsSetDoNotAnswerItsNotice) {
  // Three runs: keys typed too early with none after them, the same with a proper answer after
  // them, and a setting that succeeds.
  auto t = MenuSession();
  t->clock.refuse_with = {ClockFault::kServiceNotAnswering};
  t->terminal.Press("<ret><ret>");
  // Press loads the answers to the fields; TypeAhead stands for keys struck while the clock is
  // being set. There are two, x and Enter, and both must be counted as discarded below.
  t->terminal.TypeAhead("x<ret>");
  // Had one of the early keys been taken as the answer, the function would have returned and this
  // would be true.
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));  // still waiting under the notice
  EXPECT_EQ(NoticeShown(*t, false), "CLOCK NOT SET - SERVICE NOT ANSWERING");
  EXPECT_EQ(t->terminal.KeysDiscarded(), 2);
  EXPECT_EQ(t->terminal.Bells(), 1);

  // A key pressed once it shows answers it.
  auto answered = MenuSession();
  answered->clock.refuse_with = {ClockFault::kServiceNotAnswering};
  answered->terminal.Press("<ret><ret>");
  answered->terminal.TypeAhead("x");
  answered->terminal.Press("<down>");
  EXPECT_TRUE(RunScreen(*answered, SetDateAndTime));
  // The x was dropped and the Down key was read, so nothing is left over for the menu.
  EXPECT_EQ(answered->terminal.KeysLeft(), 0u);
  EXPECT_EQ(answered->clock.settings, 1);  // one setting, both steps in it
  EXPECT_EQ(answered->clock.set_calls.size(), 2u);

  // All set: no notice, and nothing typed ahead is touched.
  auto set = MenuSession();
  set->terminal.Press("<ret><ret>");
  set->terminal.TypeAhead("x");
  // Keys are discarded only on the way to a notice. With none to show, the x stays in the queue
  // for whatever reads keys next.
  EXPECT_TRUE(RunScreen(*set, SetDateAndTime));
  EXPECT_EQ(set->terminal.KeysDiscarded(), 0);
  EXPECT_EQ(set->terminal.KeysLeft(), 1u);
}

// Two reasons that do not fit one notice together each get a notice of
// their own, in turn, the date's first; neither is cut.
TEST(SetDateAndTime, TwoReasonsTooLongForOneNoticeAreToldInTurn) {
  // The two reasons are given to the date step and the time step in that order, through
  // refuse_in_turn.
  struct Case {
    ClockFailure date_reason;
    ClockFailure time_reason;
    const char* first;
    const char* second;
  };
  using enum ClockFault;
  // In one notice the first pair would read "DATE: NO PERMISSION - TIME: NOT A VALID DATE OR
  // TIME", 52 characters, and the second pair would take 58, both over the 42 there is room for.
  // Told separately, the longest of the four has 39.
  const Case cases[] = {
      {{kNoPermission},
       {kNoSuchMoment},
       "DATE NOT SET - NO PERMISSION",
       "TIME NOT SET - NOT A VALID DATE OR TIME"},
      {{kServiceCouldNotSet, 0, "Operation not permitted"},
       {kServiceNotAnswering},
       "DATE NOT SET - SERVICE: NOT PERMITTED",
       "TIME NOT SET - SERVICE NOT ANSWERING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<std::string> shown;
    // The number of keys decides how far the run gets: none stops at the first notice, one at the
    // second, and two end the function. Each pass starts a new session, so the loop collects the
    // notices in the order in which the operator meets them.
    for (int keys = 0; keys <= 2; ++keys) {
      auto t = MenuSession();
      t->clock.refuse_in_turn = {c.date_reason, c.time_reason};
      t->terminal.Press("<ret><ret>");
      for (int k = 0; k < keys; ++k) {
        // Placed before the real answer each time: every notice has to drop its own early key, and
        // not only the first one. That makes the discarded count equal to `keys`.
        t->terminal.TypeAhead("y");  // typed ahead of each notice: dropped
        t->terminal.Press("x");
      }
      const bool returned = RunScreen(*t, SetDateAndTime);
      EXPECT_EQ(returned, keys == 2);
      EXPECT_EQ(t->terminal.KeysDiscarded(), keys);
      if (returned) break;
      shown.push_back(NoticeShown(*t, returned));
    }
    // The last pass leaves the loop before it adds anything, so exactly the two notices are
    // compared, the date's first.
    EXPECT_EQ(shown, std::vector<std::string>({c.first, c.second}));
    for (const std::string& notice : shown) EXPECT_LE(notice.size(), 42u) << notice;
  }
}

// The journal's record of each setting of the clock: from what, to what,
// and how far it went; leaving without setting records nothing.
TEST(SetDateAndTime, TheJournalRecordsEachSettingOfTheClock) {
  using enum ClockFault;
  // The row's fields from `asked` on are the record expected. "partly" means that one half was
  // set; a hardware clock that kept its old time still counts as "yes", with the notice as the
  // problem. When one half cannot be read, both are recorded as they stood on the screen, so
  // 093000 appears as 09:30:00 beside the impossible 0:/01/91.
  const struct {
    const char* typed;
    // An empty ClockFailure, here or in refuse_in_turn, lets the step through; that is how a row
    // makes only the time fail.
    ClockFailure refuse_with;
    std::vector<ClockFailure> refuse_in_turn;  // the date's reason, then the time's
    ClockFailure hardware_fails_with;
    const char* asked;  // "" for no record
    const char* set;
    const char* problem;
  } cases[] = {
      {"070403<ret>080509<ret>", {}, {}, {}, "2003-07-04 08:05:09", "yes", ""},
      {"<ret><ret>",
       {kNoPermission},
       {},
       {},
       "2026-12-22 14:30:15",
       "no",
       "CLOCK NOT SET - NO PERMISSION"},
      {"0:/01/91<ret>093000<ret>",
       {},
       {},
       {},
       "0:/01/91 09:30:00",
       "partly",
       "DATE NOT SET - NO SUCH DATE: 0:/01/91"},
      {"<ret><ret>",
       {},
       {{}, {kServiceNotAnswering}},
       {},
       "2026-12-22 14:30:15",
       "partly",
       "TIME NOT SET - SERVICE NOT ANSWERING"},
      // Two reasons told in turn are both in the record.
      {"<ret><ret>",
       {},
       {{kNoPermission}, {kNoSuchMoment}},
       {},
       "2026-12-22 14:30:15",
       "no",
       "DATE NOT SET - NO PERMISSION; TIME NOT SET - NOT A VALID DATE OR TIME"},
      {"<ret><ret>",
       {},
       {},
       {kSystem, EBUSY},
       "2026-12-22 14:30:15",
       "yes",
       "HARDWARE CLOCK NOT SET - DEVICE BUSY"},
      {"070403<ret><f1>", {}, {}, {}, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    t->clock.refuse_with = c.refuse_with;
    t->clock.refuse_in_turn = c.refuse_in_turn;
    t->clock.hardware_fails_with = c.hardware_fails_with;
    // Two extra keys answer the two notices that a row can raise at most. Rows with fewer leave
    // the rest unread, so the test does not look at KeysLeft.
    t->terminal.Press(std::string(c.typed) + "<down><down>");
    (void)RunScreen(*t, SetDateAndTime);
    // F1 in the time field leaves after a good date was typed: nothing was set, so there must be
    // no record, not even an empty one.
    if (std::string_view(c.asked).empty()) {
      EXPECT_TRUE(t->journal.entries.empty());
      continue;
    }
    // One record for each setting, although it has two steps and may raise two notices. The test
    // must stop here otherwise, as entry 0 is read next.
    ASSERT_EQ(t->journal.entries.size(), 1U);
    const JournalEntry& entry = t->journal.entries[0];
    // The moment is taken before the first step. Read afterwards, it would show the new date in
    // the row where both steps succeed.
    EXPECT_EQ(FieldOf(entry, "KM_CLOCK_BEFORE"), "2026-12-22 14:30:15");
    EXPECT_EQ(FieldOf(entry, "KM_CLOCK_ASKED"), c.asked);
    EXPECT_EQ(FieldOf(entry, "KM_CLOCK_SET"), c.set);
    // A record without the field counts the same as one with an empty problem; the other three
    // fields have to be there.
    EXPECT_EQ(FieldOf(entry, "KM_PROBLEM").value_or(""), c.problem);
  }
}

// Only F1 and F10 leave from both fields. Other exit keys finish the field like Enter, with one
// exception that has a test of its own: Up in the time field.
TEST(SetDateAndTime, ExitKeysOfBothFields) {
  struct Case {
    const char* name;
    const char* keys;
    bool clock_set;
    bool saved;
  };
  // Esc leaves a field empty but does not cancel: both fields then take the clock's own values and
  // the clock is set. Up in the date field has nothing above it to go to, so it moves on to the
  // time.
  const Case cases[] = {
      {"F1 at the date", "<f1>", false, false},
      {"F10 at the date", "<f10>", false, true},
      {"F1 at the time", "<ret><f1>", false, false},
      {"F10 at the time", "<ret><f10>", false, true},
      {"Esc in both", "<esc><esc>", true, false},
      {"Up at the date, PgDn at the time", "<up><pgdn>", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = MenuSession();
    t->terminal.Press(c.keys);
    // Starts as the plain end, so only a real F10 can turn it into kSaveAndExit.
    DateAndTimeEnd end = DateAndTimeEnd::kBackToMenu;
    // The lambda keeps the end that the function returns; RunScreen itself tells only whether it
    // came back.
    EXPECT_TRUE(RunScreen(*t, [&](Session& session) {
      end = SetDateAndTime(session);
    }));  // returns without waiting for more keys
    EXPECT_EQ(t->clock.set_calls.size(), c.clock_set ? 2u : 0u);
    EXPECT_EQ(end == DateAndTimeEnd::kSaveAndExit, c.saved);
  }
}

// Up leaves the box as it is and starts the date over: the date typed before is not kept, only the
// picture.
TEST(SetDateAndTime, UpInTheTimeFieldAsksTheDateAgainInTheSameBox) {
  auto t = MenuSession();
  t->terminal.Press("010291<ret><up>");
  EXPECT_FALSE(RunScreen(*t, SetDateAndTime));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 10, 26, 28), "Enter Today's Date: --------");
  // The time line still stands although the date is being asked. A redrawn box would have blanked
  // it, as it does after an invalid date.
  EXPECT_EQ(TextAt(s, 11, 26, 28), "Enter Current Time: --------");  // box not redrawn
  EXPECT_EQ(s.cursor_row, 10);
  EXPECT_EQ(s.cursor_column, 46);

  auto done = MenuSession();
  done->terminal.Press("010291<ret><c-e>");  // Ctrl-E is Up as well
  // The empty date now means today, not the 010291 typed before Up; the moment checked below is
  // therefore in 2026 and not in 1991.
  done->terminal.Press("<ret>093015<ret>");  // the date asked again, left empty
  ASSERT_TRUE(RunScreen(*done, SetDateAndTime));
  ASSERT_EQ(done->clock.set_calls.size(), 2u);
  EXPECT_TRUE(SameMoment(done->clock.set_calls[1], {2026, 12, 22, 9, 30, 15}))
      << Show(done->clock.set_calls[1]);
}

// The local date and time of `moment`: year, month, day, hour, minute, second.
std::vector<int> LocalFields(std::time_t moment) {
  tm local{};
  if (localtime_r(&moment, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The real clock behind the screen, with stand-ins for what it reaches:
// each answer of the time service, and of the direct way where there is no
// service, gives its notice; the date and the time are each tried.
TEST(SetDateAndTime, EachAnswerOfTheClockGivesItsNotice) {
  using enum TimeServiceAnswer;
  // Kept apart from the error numbers in the same column, which are positive, and from 0, which
  // stands for success.
  constexpr int kNoDevice = -1;  // no hardware clock at all
  struct Tried {
    // Counts calls, refused ones included, so a row can show that a way was not tried at all.
    size_t service, kernel, rtc;  // how often each was asked
  };
  // A row follows the clock from the service to the direct way. While the service is there and
  // answers, its word is final and the kernel is not asked, even after a refusal. If it is absent
  // or cannot start, it is asked once and both steps go to the kernel, each followed by the
  // hardware clock. If the kernel refuses, the hardware clock is left alone. A computer with no
  // hardware clock gives no notice; one that is busy does.
  struct Case {
    const char* name;
    const char* time;                        // typed after the date 12/25/30
    // A single answer serves both steps; with two, the first is for the date and the second for
    // the time.
    std::vector<TimeServiceAnswer> service;  // in order; none: the real client, with no bus
    int kernel_error;                        // clock_settime's answer
    int rtc;                                 // RTC_SET_TIME's answer, or kNoDevice
    const char* notice;
    Tried tried;
  };
  // clang-format off
  const Case cases[] = {
      // name                      time        service              kernel  rtc
      //   notice                                      tried: service, kernel, rtc
      {"set by the service",       "143000",   {kDone},             0,      0,
         "",                                          {2, 0, 0}},
      {"network time on",          "143000",   {kNetworkTime},      0,      0,
         "CLOCK NOT SET - NETWORK TIME ON",           {2, 0, 0}},
      {"network time on, no time", "99:99:99", {kNetworkTime},      0,      0,
         "DATE: NETWORK TIME ON - NO SUCH TIME",      {1, 0, 0}},
      {"access denied",            "143000",   {kNoPermission},     0,      0,
         "CLOCK NOT SET - NO PERMISSION",             {2, 0, 0}},
      {"allowed, but not set",     "143000",   {kCouldNotSet},      0,      0,
         "CLOCK NOT SET - SERVICE: NOT PERMITTED",    {2, 0, 0}},
      {"masked",                   "143000",   {kMasked},           0,      0,
         "CLOCK NOT SET - SERVICE MASKED",            {2, 0, 0}},
      {"date refused, time set",   "143000",   {kOutOfRange, kDone}, 0,     0,
         "DATE NOT SET - OUT OF RANGE",               {2, 0, 0}},
      // The time is not asked for once the date had no answer.
      {"no answer",                "143000",   {kNoAnswer},         0,      0,
         "CLOCK NOT SET - SERVICE NOT ANSWERING",     {1, 0, 0}},
      {"the service absent",       "143000",   {kNotThere},         0,      0,
         "",                                          {1, 2, 2}},
      {"the service cannot start", "143000",   {kCannotStart},      0,      0,
         "",                                          {1, 2, 2}},
      {"the bus absent",           "143000",   {},                  0,      0,
         "",                                          {0, 2, 2}},
      {"the clock refused",        "143000",   {kNotThere},         EPERM,  0,
         "CLOCK NOT SET - NO PERMISSION",             {1, 2, 0}},
      {"no hardware clock",        "143000",   {kNotThere},         0,      kNoDevice,
         "",                                          {1, 2, 0}},
      {"hardware clock busy",      "143000",   {kNotThere},         0,      EBUSY,
         "HARDWARE CLOCK NOT SET - DEVICE BUSY",      {1, 2, 2}},
      // What the system clock did not take is told first.
      {"hardware refused, no time", "99:99:99", {kNotThere},        0,      EACCES,
         "TIME NOT SET - NO SUCH TIME: 99:99:99",     {1, 1, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TimedatedClient no_bus(testing::kNoSystemBus);
    StandInClock parts(folder.Path(), c.service.empty() ? &no_bus : nullptr);
    parts.service.answers = c.service;
    // The same words in every row, but shown only for kCouldNotSet, where they become "SERVICE:
    // NOT PERMITTED".
    parts.service.why = "Operation not permitted";
    parts.kernel_error = c.kernel_error;
    // kNoDevice is not an answer the device could give, so the call is set to succeed and the
    // device itself is removed instead.
    parts.rtc_error = c.rtc == kNoDevice ? 0 : c.rtc;
    if (c.rtc == kNoDevice) std::filesystem::remove(parts.device);
    TestSession t;
    // Built by hand to put parts.clock where TestSession has its fake clock. From here on
    // `session` is the one to use; t.session would still reach the fake.
    Session session{
        Devices{t.terminal, t.printer, parts.clock, t.launcher, t.files, t.lock, t.journal}};
    session.console.SetColour(colour::kBrightWhite, colour::kBlack);
    t.terminal.Press(std::string("122530<ret>") + c.time + "<ret>");
    // Taken on both sides of the run, because the clock behind the screen reads the computer's
    // real time and the day may change in between.
    const std::vector<int> before = LocalFields(std::time(nullptr));
    const bool returned = RunScreen(session, SetDateAndTime);
    const std::vector<int> after = LocalFields(std::time(nullptr));
    const std::string notice = NoticeShown(t, returned);
    EXPECT_EQ(notice, c.notice);
    EXPECT_LE(notice.size(), 42u);
    EXPECT_EQ(t.terminal.Bells(), notice.empty() ? 0 : 1);
    // These counts decide where the moments are taken from below, so a wrong one ends the test
    // here.
    ASSERT_EQ(parts.service.calls.size(), c.tried.service);
    ASSERT_EQ(parts.kernel_calls.size(), c.tried.kernel);
    EXPECT_EQ(parts.rtc_calls.size(), c.tried.rtc);

    // The date step first, on 12/25/2030 at the time of day it was; then
    // the time step at 14:30:00 on the date the clock shows, which the
    // stand-ins did not move.
    std::vector<std::time_t> moments(parts.kernel_calls);
    // The kernel's calls are preferred: on the direct way they hold both steps, while the service
    // was asked once or not at all. The service is given microseconds, so 1500000 becomes second 1
    // and the fraction is dropped.
    if (moments.empty()) {
      for (const std::int64_t microseconds : parts.service.calls) {
        moments.push_back(static_cast<std::time_t>(microseconds / 1000000));
      }
    }
    ASSERT_FALSE(moments.empty());
    const std::vector<int> date_step = LocalFields(moments[0]);
    ASSERT_EQ(date_step.size(), 6u);
    // The year typed as 30 lies below 50 and so has to arrive as 2030.
    EXPECT_EQ(std::vector<int>(date_step.begin(), date_step.begin() + 3),
              std::vector<int>({2030, 12, 25}));
    // Rows with an impossible time, or with a service that did not answer the date, have one
    // moment only.
    if (moments.size() < 2) continue;
    const std::vector<int> time_step = LocalFields(moments[1]);
    ASSERT_EQ(time_step.size(), 6u);
    EXPECT_EQ(std::vector<int>(time_step.begin() + 3, time_step.end()),
              std::vector<int>({14, 30, 0}));
    const std::vector<int> shown_date(time_step.begin(), time_step.begin() + 3);
    if (shown_date != std::vector<int>(after.begin(), after.begin() + 3)) {
      EXPECT_EQ(shown_date, std::vector<int>(before.begin(), before.begin() + 3));  // midnight
    }
  }
}

}  // namespace
}  // namespace km::testing
