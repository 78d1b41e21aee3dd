#pragma once
// The computer's clock: local time read; set the way the system keeps it,
// through its time service where there is one, else directly, the system
// clock and then the hardware clock.

#include <ctime>
#include <functional>
#include <string>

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
  PosixClock(TimeService& service, HardwareClock& hardware,
             KernelClockSetter set_kernel_clock = SetKernelClock);

  // Local date and time now.
  DateTime Now() override;

  // Sets the clock to the local moment given: through the time service,
  // which writes the hardware clock itself; only where there is no service
  // to reach, with clock_settime and then the hardware clock. Not set:
  // "NOT A VALID DATE OR TIME" for a moment that does not exist locally,
  // "OUT OF RANGE" for one the clock cannot hold (before 1970), "NO
  // PERMISSION" when it is refused to this user, "NETWORK TIME ON" when the
  // service leaves the clock to network time, "SERVICE NOT ANSWERING" and
  // "TIME SERVICE FAILED"; otherwise the system's reason in upper case.
  ClockSetting Set(const DateTime& when) override;

 private:
  ClockSetting SetDirectly(std::time_t moment);

  TimeService& service_;
  HardwareClock& hardware_;
  KernelClockSetter set_kernel_clock_;
};

}  // namespace km
