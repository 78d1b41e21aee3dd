#include "maintenance/date_and_time.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/date_text.h"
#include "console/field_editor.h"
#include "console/key_choice.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "maintenance/clock_reasons.h"

namespace km {

namespace {

// Both fields stand over the MM/DD/YY and HH:MM:SS of their prompts.
constexpr int kDateRow = 10;
constexpr int kTimeRow = 11;
constexpr int kFieldColumn = 46;
constexpr int kFieldLength = 8;

// What typists put between the parts of a date; the blank is there twice.
constexpr std::string_view kDateSeparators = "/  \\.-";

enum class Outcome { kGoOn, kAgain, kBackToMenu, kSaveAndExit };

std::string TwoDigits(int value) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Exit keys shared by both fields: F1 back to the menu, F10 to save and
// leave; anything else goes on.
Outcome LeaveOn(std::int16_t exit_code) {
  if (exit_code == kExitF1) return Outcome::kBackToMenu;
  if (exit_code == kExitF10) return Outcome::kSaveAndExit;
  return Outcome::kGoOn;
}

void DrawDateBox(Console& console) {
  DrawFrame(console, 9, 22, 12, 58);
  PutText(console, 10, 0, kBrightWhiteOnBlack, "Enter Today's Date: MM/DD/YY");
}

Outcome AskDate(Session& session, std::string& date) {
  date.clear();
  EditField(session, date, kFieldLength, kDateRow, kFieldColumn, allow::kDigitsAndPunctuation,
            false, kYellowOnBlack, session.KeyCode);
  if (const Outcome leave = LeaveOn(session.KeyCode); leave != Outcome::kGoOn) return leave;
  if (date.empty()) {
    const DateTime today = session.clock.Now();
    date = TwoDigits(today.month) + TwoDigits(today.day) + TwoDigits(today.year);
  }
  return ValidateDate(session, date, kDateRow, kFieldColumn) ? Outcome::kGoOn : Outcome::kAgain;
}

// 4 characters are hours and minutes, 6 hours, minutes and seconds; both
// become HH:MM:SS. Returns whether the text was rebuilt.
bool NormaliseTime(std::string& time) {
  if (time.size() == 4) {
    time = time.substr(0, 2) + ":" + time.substr(2, 2) + ":00";
    return true;
  }
  if (time.size() == 6) {
    time = time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
    return true;
  }
  return false;
}

Outcome AskTime(Session& session, std::string& time) {
  PutText(session.console, kTimeRow, 0, kBrightWhiteOnBlack, "Enter Current Time: HH:MM:SS");
  for (;;) {
    time.clear();
    EditField(session, time, kFieldLength, kTimeRow, kFieldColumn, allow::kDigitsAndPunctuation,
              false, kYellowOnBlack, session.KeyCode);
    if (const Outcome leave = LeaveOn(session.KeyCode); leave != Outcome::kGoOn) return leave;
    if (session.KeyCode == kExitUp) return Outcome::kAgain;
    if (time.empty()) {
      const DateTime now = session.clock.Now();
      time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
    }
    if (NormaliseTime(time)) {
      PutText(session.console, kTimeRow, kFieldColumn, kYellowOnBlack, time);
    }
    if (time.size() == 8) return Outcome::kGoOn;
    Beep(session.console);
  }
}

void ShowConfirmation(Console& console, const std::string& date, const std::string& time) {
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  console.Clear();
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  DrawFrame(console, 2, 20, 11, 63);
  PutText(console, 4, 0, kBrightWhiteOnBlack, "RESETTING THE SYSTEM DATE & TIME");
  PutText(console, 6, 0, kBrightWhiteOnBlack, "NEW VALUES BEING SET");
  PutText(console, 8, 0, kYellowOnBlack, "DATE: " + date);
  PutText(console, 9, 0, kYellowOnBlack, "TIME: " + time);
  console.ShowCursor(false);
  console.Flush();  // stays up while the clock is being set
}

// The number written by the two characters at `first`, or -1 unless both
// are digits.
int DigitPair(std::string_view text, std::size_t first) {
  const char tens = text[first];
  const char units = text[first + 1];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
  return (tens - '0') * 10 + (units - '0');
}

// The date check lets a few non-digits through as numbers (":" counts as 10);
// the clock takes only real digits.
bool ReadNewDate(const std::string& date, DateTime& when) {
  const int month = DigitPair(date, 0);
  const int day = DigitPair(date, 3);
  const int year = DigitPair(date, 6);
  if (month < 0 || day < 0 || year < 0 || !CheckDate(month, day, year)) return false;
  when.month = month;
  when.day = day;
  when.year = year < 50 ? 2000 + year : 1900 + year;
  return true;
}

bool ReadNewTime(const std::string& time, DateTime& when) {
  const int hour = DigitPair(time, 0);
  const int minute = DigitPair(time, 3);
  const int second = DigitPair(time, 6);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return false;
  }
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return true;
}

// What became of one half of the clock, in the notice's words: what the
// clock said, or that our own reading found the value impossible and the
// clock was not asked.
struct ClockPart {
  bool set = false;
  std::string reason;           // not set: why
  std::string hardware_reason;  // set, but the hardware clock kept its old time: why
  bool no_such_value = false;
};

ClockPart PartOf(const ClockSetting& setting) {
  return {setting.set, ClockReason(setting.failure), HardwareClockReason(setting.hardware), false};
}

// One notice for what did not work: the half that failed and why, or both;
// with both set, the hardware clock that kept its old time. Two reasons
// that do not fit one notice together get a notice each, so that neither
// is cut. Nothing when all was set.
std::vector<std::string> ClockNotices(const ClockPart& date, const ClockPart& time) {
  if (date.set && time.set) {
    // Setting the time wrote the whole moment, date and all, to the
    // hardware clock: that last write is what the hardware clock shows.
    if (!time.hardware_reason.empty()) return {"HARDWARE CLOCK NOT SET - " + time.hardware_reason};
    return {};
  }
  if (time.set) return {"DATE NOT SET - " + date.reason};
  if (date.set) return {"TIME NOT SET - " + time.reason};
  if (date.reason == time.reason) return {"CLOCK NOT SET - " + date.reason};
  // The values stand on the confirmation screen above the notice.
  const std::string date_part = date.no_such_value ? "NO SUCH DATE" : "DATE: " + date.reason;
  const std::string time_part = time.no_such_value ? "NO SUCH TIME" : "TIME: " + time.reason;
  const std::string both = date_part + " - " + time_part;
  if (both.size() <= kNoticeMessageRoom) return {both};
  return {"DATE NOT SET - " + date.reason, "TIME NOT SET - " + time.reason};
}

// The moment asked for, as the journal's record names it: the date and time
// as the clock reads them, or as typed when it cannot read them.
std::string AskedMoment(const std::string& date, const std::string& time) {
  DateTime when;
  if (!ReadNewDate(date, when) || !ReadNewTime(time, when)) return date + " " + time;
  return std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" + TwoDigits(when.day) + " " +
         time;
}

// The date, then the time, as the two commands were handed on one after the
// other: each that reads as a value is a step of one setting of the clock,
// which makes them in that order. The journal records what became of it,
// with every notice the operator was given.
void SetClock(Session& session, const std::string& date, const std::string& time) {
  const DateTime before = session.clock.Now();
  ClockPart date_part{false, "NO SUCH DATE: " + date, {}, true};
  ClockPart time_part{false, "NO SUCH TIME: " + time, {}, true};
  std::vector<ClockStep> steps;
  std::vector<ClockPart*> parts;  // what each step tells of
  DateTime when;
  if (ReadNewDate(date, when)) {
    steps.push_back({ClockStep::Part::kDate, when});
    parts.push_back(&date_part);
  }
  if (ReadNewTime(time, when)) {
    steps.push_back({ClockStep::Part::kTime, when});
    parts.push_back(&time_part);
  }
  if (!steps.empty()) {
    // One setting a step, in the same order.
    const std::vector<ClockSetting> settings = session.clock.Set(steps);
    for (size_t i = 0; i < parts.size() && i < settings.size(); ++i) {
      *parts[i] = PartOf(settings[i]);
    }
  }
  const std::vector<std::string> notices = ClockNotices(date_part, time_part);
  std::string problem;
  for (const std::string& notice : notices) problem += (problem.empty() ? "" : "; ") + notice;
  session.record.ClockSet({before, AskedMoment(date, time), date_part.set, time_part.set, problem});
  // The operator may have typed while the clock was being set: those keys
  // do not answer a notice they never saw.
  for (const std::string& notice : notices) TellOperatorAfterWait(session, notice);
}

}  // namespace

DateAndTimeEnd SetDateAndTime(Session& session) {
  std::string date;
  std::string time;
  bool draw_box = true;
  for (;;) {
    if (draw_box) DrawDateBox(session.console);
    const Outcome date_outcome = AskDate(session, date);
    if (date_outcome == Outcome::kBackToMenu) return DateAndTimeEnd::kBackToMenu;
    if (date_outcome == Outcome::kSaveAndExit) return DateAndTimeEnd::kSaveAndExit;
    if (date_outcome == Outcome::kAgain) {
      draw_box = true;  // covers the error box
      continue;
    }
    const Outcome time_outcome = AskTime(session, time);
    if (time_outcome == Outcome::kBackToMenu) return DateAndTimeEnd::kBackToMenu;
    if (time_outcome == Outcome::kSaveAndExit) return DateAndTimeEnd::kSaveAndExit;
    if (time_outcome == Outcome::kAgain) {
      draw_box = false;  // Up: the date again, in the box as it stands
      continue;
    }
    break;
  }
  ShowConfirmation(session.console, date, time);
  SetClock(session, date, time);
  return DateAndTimeEnd::kBackToMenu;
}

bool ValidateDate(Session& session, std::string& date, int row, int column) {
  Console& console = session.console;
  bool valid = false;
  if (date.size() > 5) {
    std::string digits = date;
    const int left = StripChars(digits, kDateSeparators);
    if (left >= 6) {
      digits.resize(left);
      // More than six characters: only the year's last two are kept.
      date = digits.substr(0, 2) + "/" + digits.substr(2, 2) + "/" + digits.substr(left - 2);
      PutText(console, row, column, kYellowOnBlack, date);
      int month = 0;
      int day = 0;
      int year = 0;
      ParseDate(date, month, day, year);
      valid = CheckDate(month, day, year - 1900);
    }
  }
  if (!valid) {
    Beep(console);
    DrawFrame(console, 9, 32, 11, 50);
    PutText(console, 10, 0, kBrightWhiteOnBlack, "INVALID DATE:");
    console.MoveCursor(10, 48);
    console.ShowCursor(true);
    WaitForAnyKey(session);
    date.clear();
  }
  session.KeyCode = valid ? 0 : 1;
  return valid;
}

bool CheckDate(int month, int day, int two_digit_year) {
  const int year = two_digit_year < 50 ? 2000 + two_digit_year : 1900 + two_digit_year;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDaysIn[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  if (day > kDaysIn[month]) return false;
  return !(month == 2 && !leap && day > 28);
}

}  // namespace km
