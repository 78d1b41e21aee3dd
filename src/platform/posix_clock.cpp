#include "platform/posix_clock.h"

#include <errno.h>
#include <time.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/error_text.h"

namespace km {

namespace {

constexpr int kTmYearBase = 1900;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

constexpr ErrorWording kSetWordings[] = {
    {EPERM, "NO PERMISSION"},
    {EINVAL, "OUT OF RANGE"},  // before 1970, or past what the clock can hold
};

bool SameMoment(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

ClockSetting Refused(std::string reason) { return {false, std::move(reason), {}}; }

}  // namespace

int SetKernelClock(std::time_t moment) {
  const timespec to{moment, 0};
  return clock_settime(CLOCK_REALTIME, &to) == 0 ? 0 : errno;
}

PosixClock::PosixClock(TimeService& service, HardwareClock& hardware,
                       KernelClockSetter set_kernel_clock)
    : service_(service), hardware_(hardware), set_kernel_clock_(std::move(set_kernel_clock)) {}

DateTime PosixClock::Now() {
  const time_t now = time(nullptr);
  tm local{};
  // A clock that cannot be read or turned into local time (far beyond what
  // a tm holds) gives the DOS clock's own start rather than a day 0.
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) return DateTime{};
  return DateTime{local.tm_year + kTmYearBase,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec};
}

ClockSetting PosixClock::Set(const DateTime& when) {
  tm wanted{};
  wanted.tm_year = when.year - kTmYearBase;
  wanted.tm_mon = when.month - 1;
  wanted.tm_mday = when.day;
  wanted.tm_hour = when.hour;
  wanted.tm_min = when.minute;
  wanted.tm_sec = when.second;
  wanted.tm_isdst = -1;
  // mktime carries fields over (31 April becomes 1 May, an hour skipped for
  // summer time moves on), so a moment that comes back changed never was.
  tm normalised = wanted;
  const time_t moment = mktime(&normalised);
  if (!SameMoment(normalised, wanted)) return Refused("NOT A VALID DATE OR TIME");
  // The service counts in microseconds; no clock reaches this far anyway.
  constexpr time_t kFarthest = std::numeric_limits<std::int64_t>::max() / kMicrosecondsPerSecond;
  if (moment > kFarthest || moment < -kFarthest) return Refused("OUT OF RANGE");

  switch (service_.SetTime(static_cast<std::int64_t>(moment) * kMicrosecondsPerSecond)) {
    case TimeServiceAnswer::kDone: return {true, {}, {}};
    case TimeServiceAnswer::kNotThere: return SetDirectly(moment);
    case TimeServiceAnswer::kNetworkTime: return Refused("NETWORK TIME ON");
    case TimeServiceAnswer::kNoPermission: return Refused("NO PERMISSION");
    case TimeServiceAnswer::kOutOfRange: return Refused("OUT OF RANGE");
    case TimeServiceAnswer::kNoAnswer: return Refused("SERVICE NOT ANSWERING");
    case TimeServiceAnswer::kFailed: break;
  }
  return Refused("TIME SERVICE FAILED");
}

// Without a time service (a container, a chroot, a system without systemd)
// the system clock is set here, and the hardware clock after it, so that
// the new time outlasts the next start as DOS's DATE and TIME made it.
ClockSetting PosixClock::SetDirectly(std::time_t moment) {
  if (const int error = set_kernel_clock_(moment); error != 0) {
    return Refused(ErrorText(error, kSetWordings));
  }
  ClockSetting done{true, {}, {}};
  std::string reason;
  if (!hardware_.Write(moment, &reason)) done.hardware_reason = reason;
  return done;
}

}  // namespace km
