#pragma once
// A D-Bus system bus of the test's own: dbus-daemon in a temporary folder,
// with a configuration that lets anyone own any name and call anything,
// reached only through its address. Tests point DBUS_SYSTEM_BUS_ADDRESS at
// it so that nothing they run can reach the machine's own services.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace km::testing {

inline constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";

// A bus address where no bus is: what every test gives a program that
// would otherwise look for the machine's system bus.
inline constexpr const char* kNoSystemBus = "unix:path=/nonexistent";

// A service the bus starts itself when a call for its name comes, as the
// system's bus does from /usr/share/dbus-1/system-services.
struct ActivatableService {
  std::string name;  // "org.freedesktop.timedate1"
  std::string exec;  // its Exec line: Debian's timedated's is "/bin/false"
};

class PrivateSystemBus {
 public:
  // Starts the bus and waits until it listens. Without `activatable`
  // nothing is ever started on demand: a name nobody owns is ServiceUnknown,
  // as on a machine without that service.
  explicit PrivateSystemBus(const std::vector<ActivatableService>& activatable = {});
  // Ends the bus and removes its folder.
  ~PrivateSystemBus();
  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

  // Empty while the bus runs; otherwise why it does not ("dbus-daemon is
  // not installed").
  const std::string& Failure() const { return failure_; }
  // Its D-Bus address, for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& Address() const { return address_; }
  // The bus's own folder, where its companions may keep their files too.
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::optional<ScratchFolder> scratch_;
  std::filesystem::path folder_;  // empty when there is no scratch folder
  std::string address_;
  std::string failure_;
  pid_t pid_ = -1;
};

}  // namespace km::testing
