/*
 * Finds sd_booted in a shared library at run time and uses it to tell whether systemd runs this
 * system.
 */
#include "platform/sd_daemon_functions.h"

#include <optional>
#include <type_traits>

#include "platform/shared_library.h"

namespace km {

std::optional<SdDaemonFunctions> LoadSdDaemonFunctions(const char* file) {
  void* const library = OpenSharedLibrary(file);
  if (library == nullptr) return std::nullopt;
  SdDaemonFunctions functions;
  functions.booted =
      FindFunction<std::remove_reference_t<decltype(functions.booted)>>(library, "sd_booted");
  if (functions.booted == nullptr) return std::nullopt;
  return functions;
}

bool BootedWithSystemd() {
  static const std::optional<SdDaemonFunctions> kLoaded = LoadSdDaemonFunctions(kLibsystemd);
  // sd_booted gives a negative number on error, so that counts as no, like a library that didn't
  // load.
  return kLoaded && kLoaded->booted() > 0;
}

}  // namespace km
