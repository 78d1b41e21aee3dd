#pragma once
// The hardware clock, the battery-backed clock that keeps the time while the
// machine is off, written as `hwclock --systohc` writes it: RTC_SET_TIME on
// the RTC device, in UTC unless the third line of /etc/adjtime says LOCAL.

#include <linux/rtc.h>

#include <ctime>
#include <functional>
#include <string>

#include "system/system_clock.h"

namespace km {

// The one request that reaches the device, RTC_SET_TIME on the open `fd`;
// 0 or the error number. Kept apart so that a test can stand in for it.
using RtcSetTime = std::function<int(int fd, const rtc_time& time)>;

// ioctl(fd, RTC_SET_TIME, &time).
int IoctlRtcSetTime(int fd, const rtc_time& time);

class HardwareClock {
 public:
  HardwareClock() = default;
  HardwareClock(std::string device, std::string adjtime, RtcSetTime set_time);

  // Writes `moment` to the hardware clock, as UTC or as local time as
  // adjtime says. True when written, and when there is no such device (a
  // machine without a hardware clock keeps only the system clock); false
  // otherwise, with why: kOutOfRange for a moment beyond what it can hold
  // as a date, kSystem with the device's error number.
  bool Write(std::time_t moment, ClockFailure* why);

  // Whether adjtime's third line says LOCAL; a missing or unreadable file
  // or any other line means UTC, as hwclock reads it.
  bool KeepsLocalTime() const;

 private:
  std::string device_ = "/dev/rtc0";
  std::string adjtime_ = "/etc/adjtime";
  RtcSetTime set_time_ = IoctlRtcSetTime;
};

}  // namespace km
