#pragma once
// A clock that tells the moment a test gives it and records every setting,
// refusing them as a test says the system would.

#include <span>
#include <string>
#include <vector>

#include "platform/system_clock.h"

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
  std::string refuse_with;          // non-empty: every step fails with this reason
  // The n-th step fails with the n-th reason, unless it is empty.
  std::vector<std::string> refuse_in_turn;
  int refuse_before_year = 0;       // a moment before this year fails, as before 1970 on Linux
  std::string hardware_fails_with;  // non-empty: each step leaves the hardware clock, for this
};

}  // namespace km::testing
