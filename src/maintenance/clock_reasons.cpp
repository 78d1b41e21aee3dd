#include "maintenance/clock_reasons.h"

#include <cerrno>
#include <string_view>

#include "settings/screen_error_text.h"
#include "text/upper_case.h"

namespace km {

namespace {

// The system's refusal when the clock is set directly.
constexpr ErrorWording kSetWordings[] = {
    {EPERM, "NO PERMISSION"},
    {EINVAL, "OUT OF RANGE"},  // before 1970, or past what the clock can hold
};

// clang-format off
constexpr ErrorWording kHardwareWordings[] = {
    {EACCES, "NO PERMISSION"},
    {EPERM,  "NO PERMISSION"},
    {EBUSY,  "DEVICE BUSY"},   // another program has it open (hwclock, a time daemon)
    {EINVAL, "OUT OF RANGE"},
    {ERANGE, "OUT OF RANGE"},  // past the years this clock can hold
    {EIO,    "DEVICE ERROR"},
};
// clang-format on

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

}  // namespace

std::string ClockReason(const ClockFailure& failure) {
  switch (failure.fault) {
    case ClockFault::kNone: return "";
    case ClockFault::kNoSuchMoment: return "NOT A VALID DATE OR TIME";
    case ClockFault::kOutOfRange: return "OUT OF RANGE";
    case ClockFault::kNoPermission: return "NO PERMISSION";
    case ClockFault::kNetworkTime: return "NETWORK TIME ON";
    case ClockFault::kServiceCouldNotSet: return ServiceFailure(failure.service_words);
    case ClockFault::kServiceMasked: return "SERVICE MASKED";
    case ClockFault::kServiceWillNotStart: return "SERVICE WILL NOT START";
    case ClockFault::kServiceNotAnswering: return "SERVICE NOT ANSWERING";
    case ClockFault::kServiceFailed: return "TIME SERVICE FAILED";
    case ClockFault::kNoTimeService: return "NO TIME SERVICE";
    case ClockFault::kSystem: break;
  }
  return ScreenErrorText(failure.error_number, kSetWordings);
}

std::string HardwareClockReason(const ClockFailure& failure) {
  if (failure.fault != ClockFault::kSystem) return ClockReason(failure);
  return ScreenErrorText(failure.error_number, kHardwareWordings);
}

}  // namespace km
