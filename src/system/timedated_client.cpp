#include "system/timedated_client.h"

#include <errno.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "system/sd_bus_functions.h"

namespace km {

namespace {

using Clock = std::chrono::steady_clock;
using enum TimeServiceAnswer;

constexpr const char* kService = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";
// The bus daemon's own name, the sender of what the bus itself answers.
constexpr std::string_view kBusDaemon = "org.freedesktop.DBus";
// What the bus answers when it tried to start a service and could not.
constexpr std::string_view kSpawnErrors = "org.freedesktop.DBus.Error.Spawn.";
// What systemd answers, through the bus, when it will not start a unit.
constexpr std::string_view kSystemdErrors = "org.freedesktop.systemd1.";
constexpr std::string_view kUnitMasked = "org.freedesktop.systemd1.UnitMasked";
// How timedated begins the message of its own failure to set the clock
// ("Failed to set local time: Operation not permitted").
constexpr std::string_view kFailedToSet = "Failed to set ";

struct BusClose {
  const SdBusFunctions* sd = nullptr;  // set whenever there is something to close
  void operator()(sd_bus* bus) const { sd->close_unref(bus); }  // nothing left to send
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

// Where sd_bus_open_system would connect.
std::string SystemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  return address != nullptr && *address != '\0' ? address : "unix:path=/run/dbus/system_bus_socket";
}

std::uint64_t MicrosecondsLeft(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<std::uint64_t>(
             std::chrono::duration_cast<std::chrono::microseconds>(left).count()) +
         1;
}

// Works the connection until `done()` holds, the deadline passes (kNoAnswer)
// or the connection fails (`failed` says how). The bus's greeting and the
// call's answer are both waited for here, so that neither can take longer
// than the deadline: sd-bus would give the authentication alone its own 90
// seconds, and a bus daemon that accepts but never answers would hold the
// confirmation screen that long.
template <typename Done, typename Failed>
TimeServiceReply WorkUntil(const SdBusFunctions& sd, sd_bus* bus, Clock::time_point deadline,
                           Done done, Failed failed) {
  while (!done()) {
    if (sd.is_open(bus) <= 0) return {kNoAnswer, {}};
    const int processed = sd.process(bus, nullptr);
    if (done()) break;
    if (processed < 0) return failed(-processed);
    if (processed > 0) continue;
    const std::uint64_t left = MicrosecondsLeft(deadline);
    if (left == 0) return {kNoAnswer, {}};
    if (sd.wait(bus, left) < 0) return {kNoAnswer, {}};
  }
  return {kDone, {}};
}

// A connection that has finished its greeting with the bus, or, without
// one, the answer that stands for the service's.
struct Connection {
  Bus bus;
  TimeServiceAnswer answer = kDone;
};

Connection Connect(const SdBusFunctions& sd, const std::string& address,
                   Clock::time_point deadline) {
  sd_bus* raw = nullptr;
  if (sd.bus_new(&raw) < 0) return {nullptr, kFailed};
  Bus bus(raw, BusClose{&sd});
  const std::string where = address.empty() ? SystemBusAddress() : address;
  if (sd.set_address(raw, where.c_str()) < 0 || sd.set_bus_client(raw, 1) < 0) {
    return {nullptr, kFailed};
  }
  if (const int started = sd.start(raw); started < 0) {
    switch (-started) {
      // Nothing listens there: no socket, or nobody behind it.
      case ENOENT:
      case ENOTDIR:
      case ECONNREFUSED: return {nullptr, kNotThere};
      case EACCES:
      case EPERM: return {nullptr, kNoPermission};
      default: return {nullptr, kFailed};
    }
  }
  const TimeServiceReply greeted = WorkUntil(
      sd, raw, deadline, [&] { return sd.is_ready(raw) > 0; },
      [](int error) -> TimeServiceReply {
        // The bus would not have us; otherwise it went away.
        if (error == EACCES || error == EPERM) return {kNoPermission, {}};
        return {kNoAnswer, {}};
      });
  if (greeted.answer != kDone) return {nullptr, greeted.answer};
  return {std::move(bus), kDone};
}

struct Verdict {
  const char* error_name;
  TimeServiceAnswer answer;
};

// clang-format off
constexpr Verdict kVerdicts[] = {
    {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", kNetworkTime},
    // Polkit's refusal, and its wish to ask for a password we do not allow.
    {SD_BUS_ERROR_ACCESS_DENIED,                           kNoPermission},
    {SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,      kNoPermission},
    {SD_BUS_ERROR_INVALID_ARGS,                            kOutOfRange},
    // The call's own time limit, the bus daemon's limits for the call and
    // for starting the service, or a connection lost.
    {SD_BUS_ERROR_TIMEOUT,                                 kNoAnswer},
    {"org.freedesktop.DBus.Error.TimedOut",                kNoAnswer},
    {SD_BUS_ERROR_NO_REPLY,                                kNoAnswer},
    {SD_BUS_ERROR_DISCONNECTED,                            kNoAnswer},
};
// clang-format on

// What the answer to the call says.
TimeServiceReply Judge(const SdBusFunctions& sd, sd_bus_message* answer) {
  const sd_bus_error* const error = sd.message_get_error(answer);
  if (error == nullptr) return {kDone, {}};
  const std::string_view name = error->name != nullptr ? error->name : "";
  const std::string_view message = error->message != nullptr ? error->message : "";
  const char* const sender = sd.message_get_sender(answer);
  // Only the bus itself can say that the service is missing: the same names
  // from the service (passed on from polkit, say) are its own failure.
  if (sender != nullptr && sender == kBusDaemon) {
    if (name == SD_BUS_ERROR_SERVICE_UNKNOWN || name == SD_BUS_ERROR_NAME_HAS_NO_OWNER) {
      return {kNotThere, {}};
    }
    if (name.starts_with(kSpawnErrors)) return {kCannotStart, {}};
  }
  if (name == kUnitMasked) return {kMasked, {}};
  if (name.starts_with(kSystemdErrors)) return {kNotStarted, {}};
  // The service had the permission and tried: whatever the error's name
  // (AccessDenied for EPERM), the clock refused the service itself.
  if (message.starts_with(kFailedToSet)) {
    const size_t colon = message.find(": ");
    return {kCouldNotSet, colon == std::string_view::npos ? std::string()
                                                          : std::string(message.substr(colon + 2))};
  }
  for (const Verdict& verdict : kVerdicts) {
    if (sd.error_has_name(error, verdict.error_name)) return {verdict.answer, {}};
  }
  return {kFailed, {}};
}

// The call under way, and its answer once it has come.
struct Call {
  const SdBusFunctions* sd = nullptr;
  bool answered = false;
  TimeServiceReply reply;
};

int TakeAnswer(sd_bus_message* answer, void* userdata, sd_bus_error* /*ret_error*/) {
  Call& call = *static_cast<Call*>(userdata);
  call.answered = true;
  call.reply = Judge(*call.sd, answer);
  return 0;
}

}  // namespace

TimedatedClient::TimedatedClient(std::string address, const SdBusFunctions* (*functions)())
    : address_(std::move(address)), functions_(functions) {}

TimeServiceReply TimedatedClient::SetTime(const MomentNow& moment, Clock::time_point deadline) {
  // Loaded only now, the first time the clock is set.
  const SdBusFunctions* const sd = functions_();
  if (sd == nullptr) return {kNotThere, {}};
  const Connection connection = Connect(*sd, address_, deadline);
  if (!connection.bus) return {connection.answer, {}};
  sd_bus* const bus = connection.bus.get();
  const std::uint64_t left = MicrosecondsLeft(deadline);
  if (left == 0 || sd->set_method_call_timeout(bus, left) < 0) return {kNoAnswer, {}};
  Call call{sd, false, {}};
  // Absolute, not relative to the clock's time; never a password prompt.
  // The moment is read now, after the greeting, as the call goes out. The
  // call's slot belongs to the connection and ends with it.
  if (sd->call_method_async(bus, nullptr, kService, kObject, kInterface, "SetTime", TakeAnswer,
                            &call, "xbb", moment(), 0, 0) < 0) {
    return {kFailed, {}};
  }
  const TimeServiceReply waited = WorkUntil(
      *sd, bus, deadline, [&] { return call.answered; },
      [](int) -> TimeServiceReply {
        return {kNoAnswer, {}};
      });
  return call.answered ? call.reply : waited;
}

}  // namespace km
