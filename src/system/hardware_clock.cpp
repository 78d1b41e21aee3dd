/*
 * Turns a moment into date fields, in UTC or local time as the adjtime file says, and hands them
 * to the RTC device through a setter that can be replaced. The adjtime file is read anew for each
 * write, so a change to it counts from the next one. The device is opened only once the moment has
 * proved convertible.
 */
#include "system/hardware_clock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <utility>

namespace km {

namespace {

// Returns false so that a caller can give the reason and leave in one statement; `why` may be
// null.
bool Fail(ClockFailure* why, ClockFault fault, int error_number = 0) {
  if (why) *why = {fault, error_number, {}};
  return false;
}

// The third line, without the blanks and line end around it.
std::string ThirdLine(const std::string& path) {
  // A file that cannot be opened fails the first getline, and so gives the same empty string as
  // one with fewer than three lines.
  std::ifstream in(path);
  std::string line;
  for (int i = 0; i < 3; ++i) {
    if (!std::getline(in, line)) return {};
  }
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Both structures count years from 1900 and months from 0, so the values go over unchanged: 2030
// is 130 in each.
rtc_time RtcTime(const tm& fields) {
  rtc_time time{};
  time.tm_sec = fields.tm_sec;
  time.tm_min = fields.tm_min;
  time.tm_hour = fields.tm_hour;
  time.tm_mday = fields.tm_mday;
  time.tm_mon = fields.tm_mon;
  time.tm_year = fields.tm_year;
  time.tm_wday = fields.tm_wday;
  time.tm_yday = fields.tm_yday;
  return time;
}

}  // namespace

int IoctlRtcSetTime(int fd, const rtc_time& time) {
  return ioctl(fd, RTC_SET_TIME, &time) == 0 ? 0 : errno;
}

HardwareClock::HardwareClock(std::string device, std::string adjtime, RtcSetTime set_time)
    : device_(std::move(device)), adjtime_(std::move(adjtime)), set_time_(std::move(set_time)) {}

bool HardwareClock::KeepsLocalTime() const { return ThirdLine(adjtime_) == "LOCAL"; }

bool HardwareClock::Write(std::time_t moment, ClockFailure* why) {
  tm fields{};
  const bool local = KeepsLocalTime();
  if ((local ? localtime_r(&moment, &fields) : gmtime_r(&moment, &fields)) == nullptr) {
    return Fail(why, ClockFault::kOutOfRange);
  }
  const int fd = open(device_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return true;  // no hardware clock
    return Fail(why, ClockFault::kSystem, error);
  }
  // The setter returns its error number instead of leaving it in errno, where close could
  // overwrite it.
  const int error = set_time_(fd, RtcTime(fields));
  close(fd);
  if (error == 0) return true;
  return Fail(why, ClockFault::kSystem, error);
}

}  // namespace km
