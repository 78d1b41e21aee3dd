#include "platform/posix_clock.h"

#include <errno.h>
#include <time.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/error_text.h"
#include "platform/sd_daemon_functions.h"
#include "platform/upper_case.h"

namespace km {

namespace {

constexpr int kTmYearBase = 1900;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
constexpr std::string_view kNotAnswering = "SERVICE NOT ANSWERING";

constexpr ErrorWording kSetWordings[] = {
    {EPERM, "NO PERMISSION"},
    {EINVAL, "OUT OF RANGE"},  // before 1970, or past what the clock can hold
};

// The service's words for its own failure, where the panel has no room for
// them as they stand.
struct ServiceWording {
  std::string_view said;
  std::string_view shown;
};
constexpr ServiceWording kServiceWordings[] = {
    {"Operation not permitted", "NOT PERMITTED"},  // EPERM: the service may not set it either
};
constexpr std::string_view kServicePrefix = "SERVICE: ";
constexpr std::string_view kServiceCouldNotSet = "SERVICE COULD NOT SET IT";

bool SameMoment(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

ClockSetting Refused(std::string_view reason) { return {false, std::string(reason), {}}; }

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
std::optional<std::string_view> Impossible(const ClockStep& step) {
  const Moment moment = MomentOf(step);
  if (!moment.exists) return "NOT A VALID DATE OR TIME";
  // The service counts in microseconds; no clock reaches this far anyway.
  constexpr time_t kFarthest = std::numeric_limits<std::int64_t>::max() / kMicrosecondsPerSecond;
  if (moment.seconds > kFarthest || moment.seconds < -kFarthest) return "OUT OF RANGE";
  return std::nullopt;
}

// The service was allowed to set the clock and could not: its words, where
// they are plain text and fit.
std::string ServiceFailure(std::string_view why) {
  for (const ServiceWording& wording : kServiceWordings) {
    if (why == wording.said) return std::string(kServicePrefix) + std::string(wording.shown);
  }
  bool plain = !why.empty();
  for (const char c : why) plain = plain && c >= ' ' && c <= '~';
  std::string reason = std::string(kServicePrefix) + UpperCased(why);
  if (!plain || reason.size() > kLongestClockReason) return std::string(kServiceCouldNotSet);
  return reason;
}

ClockSetting ServiceVerdict(const TimeServiceReply& reply) {
  switch (reply.answer) {
    case TimeServiceAnswer::kDone: return {true, {}, {}};
    case TimeServiceAnswer::kNetworkTime: return Refused("NETWORK TIME ON");
    case TimeServiceAnswer::kNoPermission: return Refused("NO PERMISSION");
    case TimeServiceAnswer::kOutOfRange: return Refused("OUT OF RANGE");
    case TimeServiceAnswer::kCouldNotSet: return Refused(ServiceFailure(reply.why));
    case TimeServiceAnswer::kMasked: return Refused("SERVICE MASKED");
    case TimeServiceAnswer::kNotStarted: return Refused("SERVICE WILL NOT START");
    case TimeServiceAnswer::kNoAnswer: return Refused(kNotAnswering);
    case TimeServiceAnswer::kNotThere:     // set directly instead, never judged here
    case TimeServiceAnswer::kCannotStart:  // the same
    case TimeServiceAnswer::kFailed: break;
  }
  return Refused("TIME SERVICE FAILED");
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
      settings.push_back(Refused(kNotAnswering));
      continue;
    }
    // A moment that does not exist is refused before anything is asked.
    if (const std::optional<std::string_view> why = Impossible(step)) {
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
      return Refused(missing == TimeServiceAnswer::kCannotStart ? "SERVICE WILL NOT START"
                                                                : "NO TIME SERVICE");
    }
    return Refused(ErrorText(error, kSetWordings));
  }
  ClockSetting done{true, {}, {}};
  std::string reason;
  if (!hardware_.Write(moment, &reason)) done.hardware_reason = reason;
  return done;
}

}  // namespace km
