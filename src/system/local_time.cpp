#include "system/local_time.h"

#include <ctime>

namespace km {

std::optional<std::int64_t> LocalMicroseconds(const DateTime& when) {
  std::tm fields{};
  fields.tm_year = when.year - 1900;
  fields.tm_mon = when.month - 1;
  fields.tm_mday = when.day;
  fields.tm_hour = when.hour;
  fields.tm_min = when.minute;
  fields.tm_sec = when.second;
  fields.tm_isdst = -1;  // whatever the zone had on that day
  const std::tm asked = fields;
  const std::time_t moment = std::mktime(&fields);
  // mktime carries what is out of range over (30 February becomes 2 March):
  // such a date is none.
  if (moment == static_cast<std::time_t>(-1) || fields.tm_mday != asked.tm_mday ||
      fields.tm_mon != asked.tm_mon || fields.tm_year != asked.tm_year || when.hour < 0 ||
      when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 ||
      when.second > 59) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(moment) * 1000000;
}

LocalMoment LocalMomentOf(std::int64_t microseconds) {
  const auto seconds = static_cast<std::time_t>(microseconds / 1000000);
  std::tm fields{};
  LocalMoment local;  // DateTime's own default where localtime_r cannot say
  if (localtime_r(&seconds, &fields) == nullptr) return local;
  local.when = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                fields.tm_hour,        fields.tm_min,     fields.tm_sec};
  local.utc_offset_seconds = fields.tm_gmtoff;
  return local;
}

DateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  // A clock that cannot be read (or turned into local time, far beyond what
  // a tm holds) gives the DOS clock's own start rather than a day 0.
  if (now == static_cast<std::time_t>(-1)) return DateTime{};
  return LocalMomentOf(static_cast<std::int64_t>(now) * 1000000).when;
}

}  // namespace km
