#pragma once
// A clock that tells the moment a test gives it and records every setting,
// refusing them as a test says the system would.

#include <span>
#include <vector>

#include "system/system_clock.h"

namespace km::testing {

class FakeClock : public SystemClock {
 public:
  DateTime Now() override { return now; }
  // Each step on `now` as it is when the step comes; `now` then shows the
  // moment set.
  std::vector<ClockSetting> Set(std::span<const ClockStep> steps) override;
  DateTime now{2026, 12, 22, 14, 30, 15};
  std::vector<DateTime> set_calls;  // the moment of each step, in order
  int settings = 0;                 // how often Set was called
  ClockFailure refuse_with;         // a fault: every step fails for it
  // The n-th step fails for the n-th failure, unless its fault is kNone.
  std::vector<ClockFailure> refuse_in_turn;
  int refuse_before_year = 0;        // a moment before this year is out of range, as before 1970
  ClockFailure hardware_fails_with;  // a fault: each step leaves the hardware clock, for it
};

}  // namespace km::testing
