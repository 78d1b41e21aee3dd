#pragma once
// The sd-bus functions that the time service's client calls, taken from
// libsystemd when the clock is first set rather than linked
// (shared_library.h says why).

#include <systemd/sd-bus.h>

#include <optional>

namespace km {

struct SdBusFunctions {
  decltype(&::sd_bus_new) bus_new = nullptr;
  decltype(&::sd_bus_set_address) set_address = nullptr;
  decltype(&::sd_bus_set_bus_client) set_bus_client = nullptr;
  decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;
  decltype(&::sd_bus_start) start = nullptr;
  decltype(&::sd_bus_is_ready) is_ready = nullptr;
  decltype(&::sd_bus_is_open) is_open = nullptr;
  decltype(&::sd_bus_process) process = nullptr;
  decltype(&::sd_bus_wait) wait = nullptr;
  decltype(&::sd_bus_close_unref) close_unref = nullptr;
  decltype(&::sd_bus_call_method_async) call_method_async = nullptr;
  decltype(&::sd_bus_message_get_error) message_get_error = nullptr;
  decltype(&::sd_bus_message_get_sender) message_get_sender = nullptr;
  decltype(&::sd_bus_error_has_name) error_has_name = nullptr;
};

// The functions from the library `file`; nothing when it cannot be loaded or
// lacks one of them.
std::optional<SdBusFunctions> LoadSdBusFunctions(const char* file);

// The program's own, from libsystemd, loaded on the first call and kept:
// null when there is no usable libsystemd, which is no time service.
const SdBusFunctions* SdBus();

}  // namespace km
