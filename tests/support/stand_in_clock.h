#pragma once
// The real clock (PosixClock) put together from stand-ins for everything it
// reaches: a time service that answers as told, a kernel clock that records,
// and the real hardware clock writer on a device file and an adjtime file
// in a temporary folder, with the RTC request recorded. Nothing of the
// machine's own clock can be reached through it.

#include <linux/rtc.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "system/hardware_clock.h"
#include "system/posix_clock.h"
#include "system/time_service.h"

namespace km::testing {

// A time service that answers from a list and keeps what it was asked: the
// moment, read when the call is made, and the deadline it was given.
class FakeTimeService : public TimeService {
 public:
  TimeServiceReply SetTime(const MomentNow& moment,
                           std::chrono::steady_clock::time_point deadline) override;
  // The n-th call gets the n-th answer, every later call the last one.
  std::vector<TimeServiceAnswer> answers{TimeServiceAnswer::kDone};
  std::string why;  // given with kCouldNotSet
  std::vector<std::int64_t> calls;
  std::vector<std::chrono::steady_clock::time_point> deadlines;
};

class StandInClock {
 public:
  // The device and adjtime files go into `folder`; the device file exists
  // from the start, adjtime does not. `service`, when given, replaces the
  // fake time service; `limit` is the clock's for one setting. The machine
  // counts as not started by systemd unless `booted_with_systemd` is set.
  explicit StandInClock(const std::filesystem::path& folder, TimeService* service = nullptr,
                        std::chrono::milliseconds limit = PosixClock::kSetLimit);

  FakeTimeService service;
  std::vector<std::time_t> kernel_calls;
  int kernel_error = 0;  // what the kernel answers every setting with
  std::vector<rtc_time> rtc_calls;
  int rtc_error = 0;              // what the device answers RTC_SET_TIME with
  bool rtc_on_the_device = true;  // every request came on the device file
  std::filesystem::path device;   // the stand-in for /dev/rtc0
  std::filesystem::path adjtime;  // the stand-in for /etc/adjtime
  bool booted_with_systemd = false;
  HardwareClock hardware;
  PosixClock clock;
};

}  // namespace km::testing
