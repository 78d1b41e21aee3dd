#include "system/sd_daemon_functions.h"

#include <optional>

#include "system/shared_library.h"

namespace km {

std::optional<SdDaemonFunctions> LoadSdDaemonFunctions(const char* file) {
  void* const library = OpenSharedLibrary(file);
  if (library == nullptr) return std::nullopt;
  SdDaemonFunctions functions;
  FunctionTableFiller table(library);
  table.Find(&functions.booted, "sd_booted");
  if (!table.Complete()) return std::nullopt;
  return functions;
}

bool BootedWithSystemd() {
  static const std::optional<SdDaemonFunctions> kLoaded = LoadSdDaemonFunctions(kLibsystemd);
  return kLoaded && kLoaded->booted() > 0;
}

}  // namespace km
