/*
 * Feeds the code under test with queued keys, a settable clock and devices that fail on request. A
 * test scripts keys and failures first, runs the code, then reads the recorded calls or the
 * screen's text.
 */
#include "support/scripted_terminal.h"

#include "console/screen_primitives.h"
#include "support/key_script.h"

namespace km::testing {

Key ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::Press(std::string_view script) {
  // The script is parsed in full before the first push, so a bad one leaves the queue untouched.
  for (Key key : ParseKeyScript(script)) keys_.push_back(key);
}

bool RecordingPrinter::Print(const std::string& bytes, std::string* error) {
  if (fail) {
    if (error) *error = "PRINTER NOT READY";
    return false;
  }
  jobs.push_back(bytes);
  return true;
}

ClockSetting FakeClock::Set(const DateTime& when) {
  // Recorded before any refusal, so refused settings count too; now moves only on success.
  set_calls.push_back(when);
  if (!refuse_with.empty()) return {false, refuse_with, {}};
  if (when.year < refuse_before_year) return {false, "OUT OF RANGE", {}};
  now = when;
  return {true, {}, hardware_fails_with};
}

bool RecordingLauncher::Replace(std::string* error) {
  ++calls;
  if (fail_with.empty()) return true;
  if (error) *error = fail_with;
  return false;
}

std::string TextAt(const ScreenImage& image, int row, int column, int length) {
  std::string text;
  // Stops at the right edge: column 78 with length 5 gives three characters.
  for (int i = 0; i < length && column + i <= kScreenColumns; ++i) {
    text.push_back(static_cast<char>(image.At(row, column + i).character));
  }
  return text;
}

std::string RowText(const ScreenImage& image, int row) {
  return TextAt(image, row, 1, kScreenColumns);
}

std::string NoticeBarText(const ScreenImage& image) {
  return TextAt(image, kNoticeMessageRow, PrintCenteredColumn(kNoticeBarWidth), kNoticeBarWidth);
}

}  // namespace km::testing
