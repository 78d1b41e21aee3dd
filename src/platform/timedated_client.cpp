#include "platform/timedated_client.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/sd_bus_functions.h"

namespace km {

namespace {

constexpr const char* kService = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";

struct BusClose {
  const SdBusFunctions* sd = nullptr;  // set whenever there is something to close
  void operator()(sd_bus* bus) const { sd->close_unref(bus); }  // nothing left to send
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

struct ErrorFree {
  const SdBusFunctions* sd = nullptr;
  void operator()(sd_bus_error* error) const { sd->error_free(error); }
};

// Where sd_bus_open_system would connect.
std::string SystemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  return address != nullptr && *address != '\0' ? address : "unix:path=/run/dbus/system_bus_socket";
}

// A connection that has finished its greeting with the bus within `limit`,
// or null. The greeting is waited for here: sd-bus would give the
// authentication alone its own 90 seconds, and a bus daemon that accepts
// but never answers would hold the confirmation screen that long.
Bus Connect(const SdBusFunctions& sd, const std::string& address, std::chrono::microseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  sd_bus* raw = nullptr;
  if (sd.bus_new(&raw) < 0) return nullptr;
  Bus bus(raw, BusClose{&sd});
  const std::string where = address.empty() ? SystemBusAddress() : address;
  if (sd.set_address(raw, where.c_str()) < 0 || sd.set_bus_client(raw, 1) < 0 ||
      sd.set_method_call_timeout(raw, static_cast<std::uint64_t>(limit.count())) < 0 ||
      sd.start(raw) < 0) {
    return nullptr;
  }
  while (sd.is_ready(raw) <= 0) {
    if (sd.is_open(raw) <= 0) return nullptr;
    const int processed = sd.process(raw, nullptr);
    if (processed < 0) return nullptr;
    if (processed > 0) continue;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return nullptr;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1;
    if (sd.wait(raw, static_cast<std::uint64_t>(wait)) < 0) return nullptr;
  }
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

TimedatedClient::TimedatedClient(std::string address, std::chrono::milliseconds timeout,
                                 const SdBusFunctions* (*functions)())
    : address_(std::move(address)), timeout_(timeout), functions_(functions) {}

TimeServiceAnswer TimedatedClient::SetTime(std::int64_t microseconds) {
  // Loaded only now, the first time the clock is set.
  const SdBusFunctions* const sd = functions_();
  if (sd == nullptr) return TimeServiceAnswer::kNotThere;
  const Bus bus = Connect(*sd, address_, timeout_);
  if (!bus) return TimeServiceAnswer::kNotThere;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, a compound literal C++ does not have
  const std::unique_ptr<sd_bus_error, ErrorFree> free_error(&error, ErrorFree{sd});
  // Absolute, not relative to the clock's time; never a password prompt.
  if (sd->call_method(bus.get(), kService, kObject, kInterface, "SetTime", &error, nullptr, "xbb",
                      microseconds, 0, 0) >= 0) {
    return TimeServiceAnswer::kDone;
  }
  for (const Verdict& verdict : kVerdicts) {
    if (sd->error_has_name(&error, verdict.error_name)) return verdict.answer;
  }
  return TimeServiceAnswer::kFailed;
}

}  // namespace km
