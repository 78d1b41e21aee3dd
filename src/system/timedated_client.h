#pragma once
// The time service as systemd-timedated on the system bus, asked through
// sd-bus the way `timedatectl set-time` asks it. sd-bus comes from
// libsystemd, loaded at the first call (sd_bus_functions.h).

#include <chrono>
#include <string>

#include "system/sd_bus_functions.h"
#include "system/time_service.h"

namespace km {

class TimedatedClient : public TimeService {
 public:
  // On the system bus: DBUS_SYSTEM_BUS_ADDRESS when set, else the system's own.
  TimedatedClient() = default;
  // On the bus at `address` (a D-Bus address, "unix:path=..."); sd-bus from
  // `functions`, called at the first SetTime (null: no sd-bus, so no
  // service).
  explicit TimedatedClient(std::string address, const SdBusFunctions* (*functions)() = SdBus);

  // One SetTime call, absolute and not interactive, on a connection of its
  // own; the greeting with the bus and the call share the time to
  // `deadline`. kNotThere only when sd-bus cannot be loaded, no bus listens
  // at the address, or the bus itself says that nobody has
  // org.freedesktop.timedate1; kCannotStart when the bus itself says it
  // could not start it. A bus that does not greet, or a call without an
  // answer, by the deadline is kNoAnswer; every other answer is the
  // service's verdict.
  TimeServiceReply SetTime(const MomentNow& moment,
                           std::chrono::steady_clock::time_point deadline) override;

 private:
  std::string address_;  // empty: the system bus
  const SdBusFunctions* (*functions_)() = SdBus;
};

}  // namespace km
