/*
 * Finds the sd-bus functions in a shared library at run time and hands them out as one table of
 * pointers. The table is complete or not given at all, so callers need only one null check, on
 * what SdBus returns.
 */
#include "platform/sd_bus_functions.h"

#include <optional>
#include <type_traits>

#include "platform/shared_library.h"

namespace km {

std::optional<SdBusFunctions> LoadSdBusFunctions(const char* file) {
  void* const library = OpenSharedLibrary(file);
  if (library == nullptr) return std::nullopt;
  SdBusFunctions functions;
  bool complete = true;
  // The pointer type comes from the field, so the compiler can't notice a name that belongs to
  // another function.
  const auto find = [&](auto* function, const char* name) {
    *function = FindFunction<std::remove_reference_t<decltype(*function)>>(library, name);
    complete = complete && *function != nullptr;
  };
  find(&functions.bus_new, "sd_bus_new");
  find(&functions.set_address, "sd_bus_set_address");
  find(&functions.set_bus_client, "sd_bus_set_bus_client");
  find(&functions.set_method_call_timeout, "sd_bus_set_method_call_timeout");
  find(&functions.start, "sd_bus_start");
  find(&functions.is_ready, "sd_bus_is_ready");
  find(&functions.is_open, "sd_bus_is_open");
  find(&functions.process, "sd_bus_process");
  find(&functions.wait, "sd_bus_wait");
  find(&functions.close_unref, "sd_bus_close_unref");
  find(&functions.call_method_async, "sd_bus_call_method_async");
  find(&functions.message_get_error, "sd_bus_message_get_error");
  find(&functions.message_get_sender, "sd_bus_message_get_sender");
  find(&functions.error_has_name, "sd_bus_error_has_name");
  if (!complete) return std::nullopt;
  return functions;
}

const SdBusFunctions* SdBus() {
  // Loaded on the first call and kept; a failure is kept too, so later calls don't try again.
  static const std::optional<SdBusFunctions> kLoaded = LoadSdBusFunctions(kLibsystemd);
  return kLoaded ? &*kLoaded : nullptr;
}

}  // namespace km
