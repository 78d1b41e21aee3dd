#pragma once
// A clock that tells the moment a test gives it and records every setting,
// refusing them as a test says the system would.

#include <string>
#include <vector>

#include "platform/system_clock.h"

namespace km::testing {

class FakeClock : public SystemClock {
 public:
  DateTime Now() override { return now; }
  ClockSetting Set(const DateTime& when) override;
  DateTime now{2026, 12, 22, 14, 30, 15};
  std::vector<DateTime> set_calls;
  std::string refuse_with;          // non-empty: every Set fails with this reason
  int refuse_before_year = 0;       // a moment before this year fails, as before 1970 on Linux
  std::string hardware_fails_with;  // non-empty: each Set leaves the hardware clock, for this
};

}  // namespace km::testing
