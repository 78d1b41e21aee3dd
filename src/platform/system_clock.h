#pragma once
// The computer's clock: read for today's date and time, set by the date and
// time function.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace km {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One step of setting the clock: a new date on the time of day the clock
// shows when the step is made, or a new time of day on the date it shows
// then.
struct ClockStep {
  enum class Part { kDate, kTime };
  Part part = Part::kDate;
  DateTime value;  // year, month and day for kDate; hour, minute and second for kTime
};

// A reason is never longer than this, so that "CLOCK NOT SET - " and the
// reason fill the notice panel's 42 characters at most.
inline constexpr std::size_t kLongestClockReason = 26;

// What became of one step.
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
  // Sets the local date and time step by step, in order, the hardware clock
  // with them, all within one time limit, and says what became of each
  // step (one setting a step).
  virtual std::vector<ClockSetting> Set(std::span<const ClockStep> steps) = 0;
};

}  // namespace km
