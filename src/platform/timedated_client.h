#pragma once
// The time service as systemd-timedated on the system bus, asked through
// sd-bus the way `timedatectl set-time` asks it. sd-bus comes from
// libsystemd, loaded at the first call (sd_bus_functions.h).

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/sd_bus_functions.h"
#include "platform/time_service.h"

namespace km {

class TimedatedClient : public TimeService {
 public:
  // Long enough for the service to be started and to ask its policy; far
  // shorter than sd-bus's own 25 seconds, which the operator would spend
  // looking at the confirmation screen.
  static constexpr std::chrono::milliseconds kCallTimeout{5000};

  // On the system bus: DBUS_SYSTEM_BUS_ADDRESS when set, else the system's own.
  TimedatedClient() = default;
  // On the bus at `address` (a D-Bus address, "unix:path=..."), with its own
  // time limit for the greeting with the bus and for the call, each; sd-bus
  // from `functions`, called at the first SetTime (null: no sd-bus, so no
  // service).
  TimedatedClient(std::string address, std::chrono::milliseconds timeout,
                  const SdBusFunctions* (*functions)() = SdBus);

  // One SetTime call, absolute and not interactive, on a connection of its
  // own. kNotThere only when sd-bus cannot be loaded, or the bus cannot be
  // reached or has no org.freedesktop.timedate1; every other answer is the
  // service's verdict.
  TimeServiceAnswer SetTime(std::int64_t microseconds) override;

 private:
  std::string address_;  // empty: the system bus
  std::chrono::milliseconds timeout_ = kCallTimeout;
  const SdBusFunctions* (*functions_)() = SdBus;
};

}  // namespace km
