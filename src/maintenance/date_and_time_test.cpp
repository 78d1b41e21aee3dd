#include "maintenance/date_and_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

constexpr Key kF1 = FunctionKey(1);
constexpr Key kF10 = FunctionKey(10);
constexpr Key kUp = ExtendedKey(scan::kUp);
constexpr Key kDown = ExtendedKey(scan::kDown);
constexpr Key kPgDn = ExtendedKey(scan::kPgDn);

bool SameMoment(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

std::string Show(const DateTime& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return text;
}

// A session as the main menu hands it over: the current colour bright white
// on black.
std::unique_ptr<TestSession> MenuSession() {
  auto t = std::make_unique<TestSession>();
  t->session.console.SetColour(colour::kBrightWhite, colour::kBlack);
  return t;
}

// Runs the function; false when it was still waiting for a key at the end of
// the script (the screen it waited on is the last one presented). `end`
// receives how it ended.
bool RunUntilIdle(TestSession& t, DateAndTimeEnd* end = nullptr) {
  try {
    const DateAndTimeEnd how = SetDateAndTime(t.session);
    if (end != nullptr) *end = how;
  } catch (const ScriptExhausted&) {
    return false;
  }
  return true;
}

TEST(CheckDate, MonthLengthsLeapYearsAndTheCenturyWindow) {
  struct Case {
    int month, day, year;
    bool valid;
  };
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

TEST(ValidateDate, NormalisesTheDateOrEmptiesIt) {
  struct Case {
    const char* typed;
    const char* result;  // empty: invalid
  };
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
    if (!valid) t->terminal.Type("x");  // the key that clears the error box
    std::string date = c.typed;
    EXPECT_EQ(ValidateDate(t->session, date, 10, 46), valid);
    EXPECT_EQ(t->session.KeyCode, valid ? 0 : 1);
    EXPECT_EQ(date, c.result);
    EXPECT_EQ(t->terminal.bells(), valid ? 0 : 1);
    EXPECT_EQ(t->terminal.KeysLeft(), 0u);
    if (valid) {
      t->session.console.Flush();
      EXPECT_EQ(TextAt(t->terminal.LastPresented(), 10, 46, 8), c.result);
      EXPECT_EQ(t->terminal.LastPresented().At(10, 46).attribute, kYellowOnBlack);
    }
  }
}

TEST(SetDateAndTime, TheDateBoxAndItsEmptyField) {
  auto t = MenuSession();
  EXPECT_FALSE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 9, 22, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 11, 22, 36), "\xBA" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(TextAt(s, 12, 22, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(9, 22).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 10, 22, 36), "\xBA   Enter Today's Date: --------   \xBA");
  EXPECT_EQ(s.At(10, 26).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(10, 46).attribute, kYellowOnBlack);
  EXPECT_EQ(s.At(10, 53).attribute, kYellowOnBlack);
  EXPECT_EQ(s.cursor_row, 10);
  EXPECT_EQ(s.cursor_column, 46);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(SetDateAndTime, AnInvalidDateShowsTheErrorBoxThenTheWholeBoxAgain) {
  auto t = MenuSession();
  t->terminal.Type("1/2/3\r");
  EXPECT_FALSE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 9, 32, 18), "\xC9" + std::string(16, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 10, 32, 18), "\xBA INVALID DATE:  \xBA");
  EXPECT_EQ(TextAt(s, 11, 32, 18), "\xC8" + std::string(16, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(10, 34).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 10);
  EXPECT_EQ(s.cursor_column, 48);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(t->terminal.bells(), 1);

  auto again = MenuSession();
  again->terminal.Type("1/2/3\r");
  again->terminal.Press(kDown);  // any key
  EXPECT_FALSE(RunUntilIdle(*again));
  const ScreenImage& r = again->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(r));
  EXPECT_EQ(TextAt(r, 9, 22, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(r, 10, 22, 36), "\xBA   Enter Today's Date: --------   \xBA");
  EXPECT_EQ(TextAt(r, 11, 22, 36), "\xBA" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(r.cursor_column, 46);
  EXPECT_TRUE(again->clock.set_calls.empty());
}

TEST(SetDateAndTime, ATypedDateAndTimeAreConfirmedAndSetDateFirst) {
  auto t = MenuSession();
  t->terminal.Type("12251991\r0930\r");
  ASSERT_TRUE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(25, 80).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(TextAt(s, 12, 22, 36), std::string(36, ' '));  // the date box is gone
  EXPECT_EQ(TextAt(s, 2, 20, 43), "\xC9" + std::string(41, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 11, 20, 43), "\xC8" + std::string(41, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(5, 21).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 4, 24, 32), "RESETTING THE SYSTEM DATE & TIME");
  EXPECT_EQ(s.At(4, 24).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 6, 30, 20), "NEW VALUES BEING SET");
  EXPECT_EQ(TextAt(s, 8, 33, 14), "DATE: 12/25/91");
  EXPECT_EQ(s.At(8, 33).attribute, kYellowOnBlack);
  EXPECT_EQ(TextAt(s, 9, 33, 14), "TIME: 09:30:00");
  EXPECT_EQ(s.At(9, 33).attribute, kYellowOnBlack);
  EXPECT_FALSE(s.cursor_visible);
  // The date keeps the time of day it had, then the time is set on it.
  ASSERT_EQ(t->clock.set_calls.size(), 2u);
  EXPECT_TRUE(SameMoment(t->clock.set_calls[0], {1991, 12, 25, 14, 30, 15}))
      << Show(t->clock.set_calls[0]);
  EXPECT_TRUE(SameMoment(t->clock.set_calls[1], {1991, 12, 25, 9, 30, 0}))
      << Show(t->clock.set_calls[1]);
  EXPECT_EQ(t->terminal.bells(), 0);
}

TEST(SetDateAndTime, EmptyFieldsTakeTodayAndNow) {
  auto t = MenuSession();
  t->clock.now = {2003, 7, 4, 8, 5, 9};
  t->terminal.Type("\r");
  EXPECT_FALSE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 10, 26, 28), "Enter Today's Date: 07/04/03");
  EXPECT_EQ(TextAt(s, 11, 26, 28), "Enter Current Time: --------");
  EXPECT_EQ(s.At(11, 26).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 11);
  EXPECT_EQ(s.cursor_column, 46);

  auto both = MenuSession();
  both->clock.now = {2003, 7, 4, 8, 5, 9};
  both->terminal.Type("\r\r");
  ASSERT_TRUE(RunUntilIdle(*both));
  EXPECT_EQ(TextAt(both->terminal.LastPresented(), 8, 33, 14), "DATE: 07/04/03");
  EXPECT_EQ(TextAt(both->terminal.LastPresented(), 9, 33, 14), "TIME: 08:05:09");
  ASSERT_EQ(both->clock.set_calls.size(), 2u);
  EXPECT_TRUE(SameMoment(both->clock.set_calls[0], {2003, 7, 4, 8, 5, 9}));
  EXPECT_TRUE(SameMoment(both->clock.set_calls[1], {2003, 7, 4, 8, 5, 9}));
}

TEST(SetDateAndTime, TimeLengthsAreNormalisedOrAskedAgain) {
  struct Case {
    const char* typed;  // time answers, each ended by Enter
    const char* shown;  // on the confirmation screen
    int bells;
    DateTime second_set;
  };
  const Case cases[] = {
      {"0930\r", "09:30:00", 0, {2026, 12, 22, 9, 30, 0}},
      {"093015\r", "09:30:15", 0, {2026, 12, 22, 9, 30, 15}},
      {"23.59.59\r", "23.59.59", 0, {2026, 12, 22, 23, 59, 59}},
      {"930\r0930\r", "09:30:00", 1, {2026, 12, 22, 9, 30, 0}},
      {"1\r12\r12345\r1234567\r1234\r", "12:34:00", 4, {2026, 12, 22, 12, 34, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    t->terminal.Type("\r");
    t->terminal.Type(c.typed);
    ASSERT_TRUE(RunUntilIdle(*t));
    EXPECT_EQ(TextAt(t->terminal.LastPresented(), 9, 33, 14), std::string("TIME: ") + c.shown);
    EXPECT_EQ(t->terminal.bells(), c.bells);
    ASSERT_EQ(t->clock.set_calls.size(), 2u);
    EXPECT_TRUE(SameMoment(t->clock.set_calls[1], c.second_set)) << Show(t->clock.set_calls[1]);
  }
}

TEST(SetDateAndTime, AShortTimeBeepsAndTheFieldIsAskedAgainEmpty) {
  auto t = MenuSession();
  t->terminal.Type("\r930\r");
  EXPECT_FALSE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  EXPECT_EQ(t->terminal.bells(), 1);
  EXPECT_EQ(TextAt(s, 11, 26, 28), "Enter Current Time: --------");
  EXPECT_EQ(s.cursor_row, 11);
  EXPECT_EQ(s.cursor_column, 46);
  EXPECT_TRUE(t->clock.set_calls.empty());
}

TEST(SetDateAndTime, TheDateAndTheTimeAreEachTriedWhateverBecameOfTheOther) {
  // The fake clock shows 2026-12-22 14:30:15 until it is set.
  struct Case {
    const char* typed;
    const char* refuse_with;      // every setting of the clock fails so
    int refuse_before_year;       // or only a moment before this year
    const char* notice;           // "" for none
    std::vector<DateTime> tried;  // the moments handed to the clock, in order
  };
  const Case cases[] = {
      {"\r99:99:99\r",
       "",
       0,
       " TIME NOT SET - NO SUCH TIME: 99:99:99 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"\r12:00>99\r",
       "",
       0,
       " TIME NOT SET - NO SUCH TIME: 12:00>99 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"\r24:00:00\r",
       "",
       0,
       " TIME NOT SET - NO SUCH TIME: 24:00:00 ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"\r1*:00:00\r",
       "",
       0,
       " TIME NOT SET - NO SUCH TIME: 1*:00:00 ",
       {{2026, 12, 22, 14, 30, 15}}},
      // The date check reads ":" as the number 10, so this passes it as October.
      {"0:/01/91\r093000\r",
       "",
       0,
       " DATE NOT SET - NO SUCH DATE: 0:/01/91 ",
       {{2026, 12, 22, 9, 30, 0}}},
      {"0:/01/91\r99:99:99\r", "", 0, " NO SUCH DATE - NO SUCH TIME ", {}},
      {"010160\r093000\r",
       "",
       1970,
       " DATE NOT SET - OUT OF RANGE ",
       {{1960, 1, 1, 14, 30, 15}, {2026, 12, 22, 9, 30, 0}}},
      {"\r\r",
       "NO PERMISSION",
       0,
       " CLOCK NOT SET - NO PERMISSION ",
       {{2026, 12, 22, 14, 30, 15}, {2026, 12, 22, 14, 30, 15}}},
      {"0:/01/91\r093000\r",
       "NO PERMISSION",
       0,
       " NO SUCH DATE - TIME: NO PERMISSION ",
       {{2026, 12, 22, 9, 30, 0}}},
      {"\r99:99:99\r",
       "NO PERMISSION",
       0,
       " DATE: NO PERMISSION - NO SUCH TIME ",
       {{2026, 12, 22, 14, 30, 15}}},
      {"070403\r080509\r", "", 0, "", {{2003, 7, 4, 14, 30, 15}, {2003, 7, 4, 8, 5, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = MenuSession();
    t->clock.refuse_with = c.refuse_with;
    t->clock.refuse_before_year = c.refuse_before_year;
    t->terminal.Type(c.typed);
    const bool returned = RunUntilIdle(*t);
    const ScreenImage& s = t->terminal.LastPresented();
    SCOPED_TRACE(ScreenDump(s));
    ASSERT_EQ(t->clock.set_calls.size(), c.tried.size());
    for (size_t i = 0; i < c.tried.size(); ++i) {
      EXPECT_TRUE(SameMoment(t->clock.set_calls[i], c.tried[i])) << Show(t->clock.set_calls[i]);
    }
    const std::string notice = c.notice;
    if (notice.empty()) {
      EXPECT_TRUE(returned);  // straight back to the menu
      EXPECT_EQ(t->terminal.bells(), 0);
      continue;
    }
    EXPECT_FALSE(returned);  // waits for a key under the notice
    const int width = static_cast<int>(notice.size());
    ASSERT_LE(width, 44);
    EXPECT_EQ(TextAt(s, 20, PrintCenteredColumn(width), width), notice);
    EXPECT_EQ(s.At(19, 17).attribute, kBrightWhiteOnRed);
    EXPECT_EQ(TextAt(s, 8, 33, 6), "DATE: ");  // over the confirmation screen
    EXPECT_EQ(t->terminal.bells(), 1);

    auto after_key = MenuSession();
    after_key->clock.refuse_with = c.refuse_with;
    after_key->clock.refuse_before_year = c.refuse_before_year;
    after_key->terminal.Type(c.typed);
    after_key->terminal.Press(kDown);
    EXPECT_TRUE(RunUntilIdle(*after_key));  // any key returns to the menu
  }
}

TEST(SetDateAndTime, ExitKeysOfBothFields) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool clock_set;
    bool saved;
  };
  const Case cases[] = {
      {"F1 at the date", {kF1}, false, false},
      {"F10 at the date", {kF10}, false, true},
      {"F1 at the time", {kEnterKey, kF1}, false, false},
      {"F10 at the time", {kEnterKey, kF10}, false, true},
      {"Esc in both", {kEscKey, kEscKey}, true, false},
      {"Up at the date, PgDn at the time", {kUp, kPgDn}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = MenuSession();
    for (Key key : c.keys) t->terminal.Press(key);
    DateAndTimeEnd end = DateAndTimeEnd::kBackToMenu;
    EXPECT_TRUE(RunUntilIdle(*t, &end));  // returns without waiting for more keys
    EXPECT_EQ(t->clock.set_calls.size(), c.clock_set ? 2u : 0u);
    EXPECT_EQ(end == DateAndTimeEnd::kSaveAndExit, c.saved);
  }
}

TEST(SetDateAndTime, UpInTheTimeFieldAsksTheDateAgainInTheSameBox) {
  auto t = MenuSession();
  t->terminal.Type("010291\r");
  t->terminal.Press(kUp);
  EXPECT_FALSE(RunUntilIdle(*t));
  const ScreenImage& s = t->terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(TextAt(s, 10, 26, 28), "Enter Today's Date: --------");
  EXPECT_EQ(TextAt(s, 11, 26, 28), "Enter Current Time: --------");  // box not redrawn
  EXPECT_EQ(s.cursor_row, 10);
  EXPECT_EQ(s.cursor_column, 46);

  auto done = MenuSession();
  done->terminal.Type("010291\r\x05");  // Ctrl-E is Up as well
  done->terminal.Type("\r093015\r");    // the date asked again, left empty
  ASSERT_TRUE(RunUntilIdle(*done));
  ASSERT_EQ(done->clock.set_calls.size(), 2u);
  EXPECT_TRUE(SameMoment(done->clock.set_calls[1], {2026, 12, 22, 9, 30, 15}))
      << Show(done->clock.set_calls[1]);
}

}  // namespace
}  // namespace km
