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

#include "system/hardware_clock.h"
#include "system/system_clock.h"
#include "system/time_service.h"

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
  // are kServiceNotAnswering, and nothing more is asked or set. Not set:
  // kNoSuchMoment for a moment that does not exist locally, kOutOfRange for
  // one the clock cannot hold, the service's refusal as its answer says, or,
  // set directly, the system's error number (kSystem) unless the machine was
  // started by systemd and the system refused (EPERM): then the missing
  // service is the reason (kNoTimeService, kServiceWillNotStart).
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
