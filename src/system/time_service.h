#pragma once
// The system's own time service, which sets the system clock and the
// hardware clock for a user its policy allows, and refuses while network
// time keeps the clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace km {

// What the service answered to one setting of the clock.
enum class TimeServiceAnswer {
  kDone,          // set
  kNotThere,      // no bus to reach, or no time service on it
  kCannotStart,   // the bus has the service but could not start it
  kNetworkTime,   // refused: network time keeps the clock
  kNoPermission,  // refused to this user by the service's policy
  kOutOfRange,    // refused: a time it will not take
  kCouldNotSet,   // allowed, but the service itself could not set the clock
  kMasked,        // the service is switched off for good (its unit is masked)
  kNotStarted,    // the service manager refused to start the service
  kNoAnswer,      // no answer in time, or the bus went away before one came
  kFailed,        // any other refusal
};

struct TimeServiceReply {
  TimeServiceAnswer answer = TimeServiceAnswer::kFailed;
  // kCouldNotSet: why, in the system's words as the service gave them
  // ("Operation not permitted"); otherwise empty.
  std::string why;
};

// The moment to set, microseconds since the epoch (UTC), worked out when it
// is called: the service calls it just before the call goes out, so that a
// slow bus does not make it stale.
using MomentNow = std::function<std::int64_t()>;

class TimeService {
 public:
  virtual ~TimeService() = default;
  // Asks the service to set the clock to `moment()`, waiting for its answer
  // until `deadline` at most (kNoAnswer then).
  virtual TimeServiceReply SetTime(const MomentNow& moment,
                                   std::chrono::steady_clock::time_point deadline) = 0;
};

}  // namespace km
