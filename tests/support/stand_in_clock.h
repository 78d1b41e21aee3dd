#pragma once
// The real clock (PosixClock) put together from stand-ins for everything it
// reaches: a time service that answers as told, a kernel clock that records,
// and the real hardware clock writer on a device file and an adjtime file
// in a temporary folder, with the RTC request recorded. Nothing of the
// machine's own clock can be reached through it.

#include <linux/rtc.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/hardware_clock.h"
#include "platform/posix_clock.h"
#include "platform/time_service.h"

namespace km::testing {

// A time service that answers from a list and keeps what it was asked.
class FakeTimeService : public TimeService {
 public:
  TimeServiceAnswer SetTime(std::int64_t microseconds) override;
  // The n-th call gets the n-th answer, every later call the last one.
  std::vector<TimeServiceAnswer> answers{TimeServiceAnswer::kDone};
  std::vector<std::int64_t> calls;
};

class StandInClock {
 public:
  // The device and adjtime files go into `folder`; the device file exists
  // from the start, adjtime does not. `service`, when given, replaces the
  // fake time service.
  explicit StandInClock(const std::filesystem::path& folder, TimeService* service = nullptr);

  FakeTimeService service;
  std::vector<std::time_t> kernel_calls;
  int kernel_error = 0;  // what the kernel answers every setting with
  std::vector<rtc_time> rtc_calls;
  int rtc_error = 0;              // what the device answers RTC_SET_TIME with
  bool rtc_on_the_device = true;  // every request came on the device file
  std::filesystem::path device;   // the stand-in for /dev/rtc0
  std::filesystem::path adjtime;  // the stand-in for /etc/adjtime
  HardwareClock hardware;
  PosixClock clock;
};

}  // namespace km::testing
