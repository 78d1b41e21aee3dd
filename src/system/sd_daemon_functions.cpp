/*
 * Asks libsystemd, loaded at run time, whether systemd booted the machine.
 */
#include "system/sd_daemon_functions.h"

#include <optional>

#include "system/shared_library.h"

namespace km {

std::optional<SdDaemonFunctions> LoadSdDaemonFunctions(const char* file) {
  SdDaemonFunctions functions;
  FunctionTableFiller table(OpenSharedLibrary(file));
  table.Find(&functions.booted, "sd_booted");
  if (!table.Complete()) return std::nullopt;
  return functions;
}

bool BootedWithSystemd() {
  static const std::optional<SdDaemonFunctions> kLoaded = LoadSdDaemonFunctions(kLibsystemd);
  // sd_booted returns a negative number on error, so only a positive answer counts as yes.
  return kLoaded && kLoaded->booted() > 0;
}

}  // namespace km
