#include "support/fake_clock.h"

namespace km::testing {

ClockSetting FakeClock::Set(const DateTime& when) {
  set_calls.push_back(when);
  if (!refuse_with.empty()) return {false, refuse_with, {}};
  if (when.year < refuse_before_year) return {false, "OUT OF RANGE", {}};
  now = when;
  return {true, {}, hardware_fails_with};
}

}  // namespace km::testing
