/*
 * Plays the steps of a Set on `now` one after another and answers them in the same order. A step
 * replaces only its date or its time of day, and is recorded before it is judged; a refused one
 * leaves `now` as it was for the next.
 */
#include "support/fake_clock.h"

namespace km::testing {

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
    // Counted across calls: after a Set of two steps, the next step meets refuse_in_turn[2].
    const size_t turn = set_calls.size();
    set_calls.push_back(when);
    if (refuse_with.fault != ClockFault::kNone) {
      answers.push_back({false, refuse_with, {}});
    } else if (turn < refuse_in_turn.size() && refuse_in_turn[turn].fault != ClockFault::kNone) {
      answers.push_back({false, refuse_in_turn[turn], {}});
    } else if (when.year < refuse_before_year) {
      answers.push_back({false, {ClockFault::kOutOfRange}, {}});
    } else {
      now = when;
      answers.push_back({true, {}, hardware_fails_with});
    }
  }
  return answers;
}

}  // namespace km::testing
