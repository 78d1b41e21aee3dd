#include "platform/timedated_client.h"

#include <systemd/sd-bus.h>

#include <memory>
#include <utility>

namespace km {

namespace {

constexpr const char* kService = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }  // nothing left to send
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

struct ErrorFree {
  void operator()(sd_bus_error* error) const { sd_bus_error_free(error); }
};

// A connection that has finished its greeting with the bus, or null.
Bus Connect(const std::string& address) {
  sd_bus* raw = nullptr;
  int result = 0;
  if (address.empty()) {
    result = sd_bus_open_system(&raw);
  } else {
    result = sd_bus_new(&raw);
    if (result >= 0) result = sd_bus_set_address(raw, address.c_str());
    if (result >= 0) result = sd_bus_set_bus_client(raw, 1);
    if (result >= 0) result = sd_bus_start(raw);
  }
  Bus bus(raw);
  if (result < 0) return nullptr;
  // sd-bus greets the bus lazily; waiting for it here tells a bus that
  // cannot be reached from a call that went wrong once it was sent. The
  // greeting keeps sd-bus's own time limit: the call's is set only after.
  const char* unique_name = nullptr;
  if (sd_bus_get_unique_name(bus.get(), &unique_name) < 0) return nullptr;
  return bus;
}

struct Verdict {
  const char* error_name;
  TimeServiceAnswer answer;
};

// clang-format off
constexpr Verdict kVerdicts[] = {
    // Nobody owns the name and nothing can start it: no time service here.
    {SD_BUS_ERROR_SERVICE_UNKNOWN,                         TimeServiceAnswer::kNotThere},
    {SD_BUS_ERROR_NAME_HAS_NO_OWNER,                       TimeServiceAnswer::kNotThere},
    {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", TimeServiceAnswer::kNetworkTime},
    // Polkit's refusal, and its wish to ask for a password we do not allow.
    {SD_BUS_ERROR_ACCESS_DENIED,                           TimeServiceAnswer::kNoPermission},
    {SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,      TimeServiceAnswer::kNoPermission},
    {SD_BUS_ERROR_INVALID_ARGS,                            TimeServiceAnswer::kOutOfRange},
    // The call's own time limit, the bus daemon's, or a connection lost.
    {SD_BUS_ERROR_TIMEOUT,                                 TimeServiceAnswer::kNoAnswer},
    {SD_BUS_ERROR_NO_REPLY,                                TimeServiceAnswer::kNoAnswer},
    {SD_BUS_ERROR_DISCONNECTED,                            TimeServiceAnswer::kNoAnswer},
};
// clang-format on

}  // namespace

TimedatedClient::TimedatedClient(std::string address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

TimeServiceAnswer TimedatedClient::SetTime(std::int64_t microseconds) {
  const Bus bus = Connect(address_);
  if (!bus) return TimeServiceAnswer::kNotThere;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, a compound literal C++ does not have
  const std::unique_ptr<sd_bus_error, ErrorFree> free_error(&error);
  (void)sd_bus_set_method_call_timeout(
      bus.get(), std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count());
  // Absolute, not relative to the clock's time; never a password prompt.
  if (sd_bus_call_method(bus.get(), kService, kObject, kInterface, "SetTime", &error, nullptr,
                         "xbb", microseconds, 0, 0) >= 0) {
    return TimeServiceAnswer::kDone;
  }
  for (const Verdict& verdict : kVerdicts) {
    if (sd_bus_error_has_name(&error, verdict.error_name)) return verdict.answer;
  }
  return TimeServiceAnswer::kFailed;
}

}  // namespace km
