#pragma once
// The computer's clock: local time read; set the way the system keeps it,
// through its time service where there is one, else directly, the system
// clock and then the hardware clock.

#include <chrono>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/hardware_clock.h"
#include "platform/system_clock.h"
#include "platform/time_service.h"

namespace km {

// Sets the kernel's clock to `moment`; 0 or the error number. Kept apart so
// that a test can stand in for it.
using KernelClockSetter = std::function<int(std::time_t moment)>;

// clock_settime(CLOCK_REALTIME) to the second.
int SetKernelClock(std::time_t moment);

class PosixClock : public SystemClock {
 public:
  // Every step of one setting, with every wait for the service, within this:
  // long enough for the service to be started and to ask its policy; far
  // shorter than sd-bus's own 25 seconds, which the operator would spend
  // looking at the confirmation screen.
  static constexpr std::chrono::milliseconds kSetLimit{5000};

  // `booted_with_systemd` words a reason after the service was found
  // missing; it never decides whether the service is asked.
  PosixClock(TimeService& service, HardwareClock& hardware,
             KernelClockSetter set_kernel_clock = SetKernelClock,
             std::chrono::milliseconds limit = kSetLimit,
             std::function<bool()> booted_with_systemd = nullptr);

  // Local date and time now.
  DateTime Now() override;

  // Sets each step's local moment, worked out from the clock as the step is
  // made: through the time service, which writes the hardware clock itself;
  // only where the service is missing (no bus, nobody with its name, or a
  // bus that cannot start it), with clock_settime and then the hardware
  // clock, for this step and every later one. A service that has not
  // answered by the limit ends the setting: that step and every later one
  // read "SERVICE NOT ANSWERING", and nothing more is asked or set. Not
  // set: "NOT A VALID DATE OR TIME" for a moment that does not exist
  // locally, "OUT OF RANGE" for one the clock cannot hold (before 1970),
  // "NO PERMISSION" when the service's policy (or the system, without a
  // service) refuses this user, "NETWORK TIME ON" when the service leaves
  // the clock to network time, "SERVICE: " and the system's words when the
  // service was allowed but could not set the clock itself, "SERVICE
  // MASKED", "SERVICE WILL NOT START", "TIME SERVICE FAILED"; otherwise the
  // system's reason in upper case. None is longer than kLongestClockReason.
  std::vector<ClockSetting> Set(std::span<const ClockStep> steps) override;

 private:
  ClockSetting SetDirectly(const ClockStep& step, TimeServiceAnswer missing);

  TimeService& service_;
  HardwareClock& hardware_;
  KernelClockSetter set_kernel_clock_;
  std::chrono::milliseconds limit_;
  std::function<bool()> booted_with_systemd_;
};

}  // namespace km
