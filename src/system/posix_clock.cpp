#include "system/posix_clock.h"

#include <errno.h>
#include <time.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "system/local_time.h"
#include "system/sd_daemon_functions.h"

namespace km {

namespace {

constexpr int kTmYearBase = 1900;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

bool SameMoment(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

ClockSetting Refused(ClockFault fault, int error_number = 0, std::string service_words = {}) {
  return {false, {fault, error_number, std::move(service_words)}, {}};
}

// The step's moment on the clock as it is now.
struct Moment {
  time_t seconds = 0;
  bool exists = false;  // false: the fields were carried over (31 April, an hour skipped)
};

Moment MomentOf(const ClockStep& step) {
  const time_t now = time(nullptr);
  tm wanted{};
  if (localtime_r(&now, &wanted) == nullptr) wanted = tm{};
  if (step.part == ClockStep::Part::kDate) {
    wanted.tm_year = step.value.year - kTmYearBase;
    wanted.tm_mon = step.value.month - 1;
    wanted.tm_mday = step.value.day;
  } else {
    wanted.tm_hour = step.value.hour;
    wanted.tm_min = step.value.minute;
    wanted.tm_sec = step.value.second;
  }
  wanted.tm_isdst = -1;
  // mktime carries fields over (31 April becomes 1 May, an hour skipped for
  // summer time moves on), so a moment that comes back changed never was.
  tm normalised = wanted;
  const time_t seconds = mktime(&normalised);
  return {seconds, SameMoment(normalised, wanted)};
}

std::int64_t Microseconds(time_t seconds) {
  return static_cast<std::int64_t>(seconds) * kMicrosecondsPerSecond;
}

// Why the step cannot be set at all, or nothing.
std::optional<ClockFault> Impossible(const ClockStep& step) {
  const Moment moment = MomentOf(step);
  if (!moment.exists) return ClockFault::kNoSuchMoment;
  // The service counts in microseconds; no clock reaches this far anyway.
  constexpr time_t kFarthest = std::numeric_limits<std::int64_t>::max() / kMicrosecondsPerSecond;
  if (moment.seconds > kFarthest || moment.seconds < -kFarthest) return ClockFault::kOutOfRange;
  return std::nullopt;
}

ClockSetting ServiceVerdict(const TimeServiceReply& reply) {
  switch (reply.answer) {
    case TimeServiceAnswer::kDone: return {true, {}, {}};
    case TimeServiceAnswer::kNetworkTime: return Refused(ClockFault::kNetworkTime);
    case TimeServiceAnswer::kNoPermission: return Refused(ClockFault::kNoPermission);
    case TimeServiceAnswer::kOutOfRange: return Refused(ClockFault::kOutOfRange);
    case TimeServiceAnswer::kCouldNotSet:
      return Refused(ClockFault::kServiceCouldNotSet, 0, reply.why);
    case TimeServiceAnswer::kMasked: return Refused(ClockFault::kServiceMasked);
    case TimeServiceAnswer::kNotStarted: return Refused(ClockFault::kServiceWillNotStart);
    case TimeServiceAnswer::kNoAnswer: return Refused(ClockFault::kServiceNotAnswering);
    case TimeServiceAnswer::kNotThere:     // set directly instead, never judged here
    case TimeServiceAnswer::kCannotStart:  // the same
    case TimeServiceAnswer::kFailed: break;
  }
  return Refused(ClockFault::kServiceFailed);
}

}  // namespace

int SetKernelClock(std::time_t moment) {
  const timespec to{moment, 0};
  return clock_settime(CLOCK_REALTIME, &to) == 0 ? 0 : errno;
}

PosixClock::PosixClock(TimeService& service, HardwareClock& hardware,
                       KernelClockSetter set_kernel_clock, std::chrono::milliseconds limit,
                       std::function<bool()> booted_with_systemd)
    : service_(service),
      hardware_(hardware),
      set_kernel_clock_(std::move(set_kernel_clock)),
      limit_(limit),
      booted_with_systemd_(booted_with_systemd ? std::move(booted_with_systemd)
                                               : BootedWithSystemd) {}

DateTime PosixClock::Now() { return LocalNow(); }

std::vector<ClockSetting> PosixClock::Set(std::span<const ClockStep> steps) {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  std::vector<ClockSetting> settings;
  // The service found missing, which sends this step and every later one
  // the direct way.
  std::optional<TimeServiceAnswer> missing;
  bool unanswered = false;
  for (const ClockStep& step : steps) {
    // A service that may still be working on a call gets no other, and
    // the clock is not set behind its back.
    if (unanswered) {
      settings.push_back(Refused(ClockFault::kServiceNotAnswering));
      continue;
    }
    // A moment that does not exist is refused before anything is asked.
    if (const std::optional<ClockFault> why = Impossible(step)) {
      settings.push_back(Refused(*why));
      continue;
    }
    if (!missing) {
      // The moment as the call goes out: the date keeps the time of day
      // that has passed meanwhile.
      const TimeServiceReply reply =
          service_.SetTime([&step] { return Microseconds(MomentOf(step).seconds); }, deadline);
      if (reply.answer == TimeServiceAnswer::kNotThere ||
          reply.answer == TimeServiceAnswer::kCannotStart) {
        missing = reply.answer;
      } else {
        unanswered = reply.answer == TimeServiceAnswer::kNoAnswer;
        settings.push_back(ServiceVerdict(reply));
        continue;
      }
    }
    settings.push_back(SetDirectly(step, *missing));
  }
  return settings;
}

// Without a time service (a container, a chroot, a system without systemd)
// the system clock is set here, and the hardware clock after it, so that
// the new time outlasts the next start as DOS's DATE and TIME made it.
ClockSetting PosixClock::SetDirectly(const ClockStep& step, TimeServiceAnswer missing) {
  const time_t moment = MomentOf(step).seconds;  // as it is now, after the wait for the bus
  if (const int error = set_kernel_clock_(moment); error != 0) {
    // On a machine systemd started, the service is the way to set the
    // clock, and its absence is what the operator's administrator must mend.
    if (error == EPERM && booted_with_systemd_()) {
      return Refused(missing == TimeServiceAnswer::kCannotStart ? ClockFault::kServiceWillNotStart
                                                                : ClockFault::kNoTimeService);
    }
    return Refused(ClockFault::kSystem, error);
  }
  ClockSetting done{true, {}, {}};
  (void)hardware_.Write(moment, &done.hardware);
  return done;
}

}  // namespace km
