/*
 * Fills a table of sd-bus function pointers from a shared library by symbol name, and keeps one
 * such table for the whole program. A table is handed out only when it is complete, so callers
 * need one test on the table rather than one for each function.
 */
#include "system/sd_bus_functions.h"

#include <optional>

#include "system/shared_library.h"

namespace km {

std::optional<SdBusFunctions> LoadSdBusFunctions(const char* file) {
  SdBusFunctions functions;
  FunctionTableFiller table(OpenSharedLibrary(file));
  // Each name must belong to the function that gave the field its type: the compiler cannot check
  // the string.
  table.Find(&functions.bus_new, "sd_bus_new");
  table.Find(&functions.set_address, "sd_bus_set_address");
  table.Find(&functions.set_bus_client, "sd_bus_set_bus_client");
  table.Find(&functions.set_method_call_timeout, "sd_bus_set_method_call_timeout");
  table.Find(&functions.start, "sd_bus_start");
  table.Find(&functions.is_ready, "sd_bus_is_ready");
  table.Find(&functions.is_open, "sd_bus_is_open");
  table.Find(&functions.process, "sd_bus_process");
  table.Find(&functions.wait, "sd_bus_wait");
  table.Find(&functions.close_unref, "sd_bus_close_unref");
  table.Find(&functions.call_method_async, "sd_bus_call_method_async");
  table.Find(&functions.message_get_error, "sd_bus_message_get_error");
  table.Find(&functions.message_get_sender, "sd_bus_message_get_sender");
  table.Find(&functions.error_has_name, "sd_bus_error_has_name");
  if (!table.Complete()) return std::nullopt;
  return functions;
}

const SdBusFunctions* SdBus() {
  static const std::optional<SdBusFunctions> kLoaded = LoadSdBusFunctions(kLibsystemd);
  return kLoaded ? &*kLoaded : nullptr;
}

}  // namespace km
