#include "support/scripted_terminal.h"

#include "console/screen_primitives.h"
#include "support/key_script.h"

namespace km::testing {

Key ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  const Key key = keys_.front().key;
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::DiscardTypedAhead() {
  while (!keys_.empty() && keys_.front().typed_ahead) {
    keys_.pop_front();
    ++discarded_;
  }
}

void ScriptedTerminal::Press(std::string_view script) {
  for (Key key : ParseKeyScript(script)) keys_.push_back({key, false});
}

void ScriptedTerminal::TypeAhead(std::string_view script) {
  for (Key key : ParseKeyScript(script)) keys_.push_back({key, true});
}

bool RecordingPrinter::Print(const std::string& bytes, std::string* error) {
  if (fail) {
    if (error) *error = "PRINTER NOT READY";
    return false;
  }
  jobs.push_back(bytes);
  return true;
}

std::vector<ClockSetting> FakeClock::Set(std::span<const ClockStep> steps) {
  ++settings;
  std::vector<ClockSetting> answers;
  for (const ClockStep& step : steps) {
    DateTime when = now;
    if (step.part == ClockStep::Part::kDate) {
      when.year = step.value.year;
      when.month = step.value.month;
      when.day = step.value.day;
    } else {
      when.hour = step.value.hour;
      when.minute = step.value.minute;
      when.second = step.value.second;
    }
    const size_t turn = set_calls.size();
    set_calls.push_back(when);
    if (!refuse_with.empty()) {
      answers.push_back({false, refuse_with, {}});
    } else if (turn < refuse_in_turn.size() && !refuse_in_turn[turn].empty()) {
      answers.push_back({false, refuse_in_turn[turn], {}});
    } else if (when.year < refuse_before_year) {
      answers.push_back({false, "OUT OF RANGE", {}});
    } else {
      now = when;
      answers.push_back({true, {}, hardware_fails_with});
    }
  }
  return answers;
}

bool RecordingLauncher::Replace(std::string* error) {
  ++calls;
  if (fail_with.empty()) return true;
  if (error) *error = fail_with;
  return false;
}

std::string TextAt(const ScreenImage& image, int row, int column, int length) {
  std::string text;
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
