#pragma once
// The computer's clock: read for today's date and time, set by the date and
// time function.

#include <string>

namespace km {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// What became of one setting of the clock.
struct ClockSetting {
  bool set = false;             // the system clock now shows the moment asked for
  std::string reason;           // not set: why, in the operator's words
  std::string hardware_reason;  // set, but the hardware clock kept its old time: why
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // Local date and time now.
  virtual DateTime Now() = 0;
  // Sets the local date and time, the hardware clock with it, and says
  // what became of both.
  virtual ClockSetting Set(const DateTime& when) = 0;
};

}  // namespace km
