#include "platform/posix_clock.h"

#include <errno.h>
#include <time.h>

#include "platform/error_text.h"

namespace km {

namespace {

constexpr int kTmYearBase = 1900;

constexpr ErrorWording kSetWordings[] = {
    {EPERM, "NO PERMISSION"},
    {EINVAL, "OUT OF RANGE"},  // before 1970, or past what the clock can hold
};

bool SameMoment(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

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

bool PosixClock::Set(const DateTime& when, std::string* error) {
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
  if (!SameMoment(normalised, wanted)) {
    if (error) *error = "NOT A VALID DATE OR TIME";
    return false;
  }
  const timespec to{moment, 0};
  if (clock_settime(CLOCK_REALTIME, &to) != 0) {
    if (error) *error = ErrorText(errno, kSetWordings);
    return false;
  }
  return true;
}

}  // namespace km
