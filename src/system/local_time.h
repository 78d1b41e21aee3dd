#pragma once
// Moments as this machine's time zone shows them (TZ, else /etc/localtime),
// for the times a journal record was written at and the times a person asks
// for records since.

#include <cstdint>
#include <optional>

#include "system/system_clock.h"

namespace km {

// The moment of a local date and time, in microseconds since the epoch;
// nothing for a date that does not exist (30 February) or a time outside
// 00:00:00 to 23:59:59.
std::optional<std::int64_t> LocalMicroseconds(const DateTime& when);

// A moment's local date and time, and how far the zone stood from UTC then.
struct LocalMoment {
  DateTime when;
  long utc_offset_seconds = 0;
};
LocalMoment LocalMomentOf(std::int64_t microseconds);

// The local date and time now.
DateTime LocalNow();

}  // namespace km
