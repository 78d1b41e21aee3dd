#pragma once
// The system's own time service, which sets the system clock and the
// hardware clock for a user its policy allows, and refuses while network
// time keeps the clock.

#include <cstdint>

namespace km {

// What the service answered to one setting of the clock.
enum class TimeServiceAnswer {
  kDone,          // set
  kNotThere,      // no bus to reach, or no time service on it
  kNetworkTime,   // refused: network time keeps the clock
  kNoPermission,  // refused to this user
  kOutOfRange,    // refused: a time it will not take
  kNoAnswer,      // no answer in time, or the bus went away before one came
  kFailed,        // any other refusal
};

class TimeService {
 public:
  virtual ~TimeService() = default;
  // Asks the service to set the clock to `microseconds` since the epoch (UTC).
  virtual TimeServiceAnswer SetTime(std::int64_t microseconds) = 0;
};

}  // namespace km
