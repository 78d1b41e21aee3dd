#pragma once
// The computer's clock: read for today's date and time, set by the date and
// time function.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace km {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One step of setting the clock: a new date on the time of day the clock
// shows when the step is made, or a new time of day on the date it shows
// then.
struct ClockStep {
  enum class Part { kDate, kTime };
  Part part = Part::kDate;
  DateTime value;  // year, month and day for kDate; hour, minute and second for kTime
};

// What kept the clock from being set, or the hardware clock from being
// written, for the caller to word.
enum class ClockFault {
  kNone,
  kNoSuchMoment,        // the moment does not exist locally (31 April, an hour skipped)
  kOutOfRange,          // one the clock cannot hold (before 1970), or the service will not take
  kNoPermission,        // the time service's policy refuses this user
  kNetworkTime,         // the time service leaves the clock to network time
  kServiceCouldNotSet,  // the service was allowed, but could not set the clock itself
  kServiceMasked,       // the time service is switched off for good
  kServiceWillNotStart,
  kServiceNotAnswering,
  kServiceFailed,  // any other refusal of the time service
  // On a machine systemd started, the time service is missing and the
  // system refused to set the clock directly: the administrator's to mend.
  kNoTimeService,
  kSystem,  // a system call refused: `error_number` says why
};

struct ClockFailure {
  ClockFailure() = default;
  // Not explicit: a fault alone, {ClockFault::kNoPermission}, reads as its failure.
  ClockFailure(ClockFault fault, int error_number = 0, std::string service_words = {})
      : fault(fault), error_number(error_number), service_words(std::move(service_words)) {}

  ClockFault fault = ClockFault::kNone;
  int error_number = 0;       // kSystem
  std::string service_words;  // kServiceCouldNotSet: the service's own ("Operation not permitted")
};

// What became of one step.
struct ClockSetting {
  bool set = false;       // the system clock now shows the moment asked for
  ClockFailure failure;   // not set: why
  ClockFailure hardware;  // set, but the hardware clock kept its old time: why (else kNone)
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // Local date and time now.
  virtual DateTime Now() = 0;
  // Sets the local date and time step by step, in order, the hardware clock
  // with them, all within one time limit, and says what became of each
  // step (one setting a step).
  virtual std::vector<ClockSetting> Set(std::span<const ClockStep> steps) = 0;
};

}  // namespace km
