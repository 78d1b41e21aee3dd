#pragma once
// The one sd-daemon function kmconfig calls, taken from libsystemd when it is
// first needed rather than linked (shared_library.h says why).

#include <systemd/sd-daemon.h>

#include <optional>

namespace km {

struct SdDaemonFunctions {
  decltype(&::sd_booted) booted = nullptr;
};

// The functions from the library `file`; nothing when it cannot be loaded or
// lacks one of them.
std::optional<SdDaemonFunctions> LoadSdDaemonFunctions(const char* file);

// Whether the machine was started by systemd (sd_booted); false too without
// a usable libsystemd. Only words a reason: it decides nothing.
bool BootedWithSystemd();

}  // namespace km
