#pragma once
// Everything the procedures share: the toolkit's part (the console, its
// result words, the field editor's options: console/session.h), the settings
// and the devices. One Session exists per run and is passed by reference.

#include <array>
#include <optional>
#include <string>

#include "console/session.h"
#include "settings/change_record.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "system/file_system.h"
#include "system/journal.h"
#include "system/printer.h"
#include "system/program_launcher.h"
#include "system/settings_lock.h"
#include "system/system_clock.h"

namespace km {

struct Devices {
  Terminal& terminal;
  Printer& printer;
  SystemClock& clock;
  ProgramLauncher& launcher;
  FileSystem& files;
  SettingsLock& lock;
  Journal& journal;
};

class Session : public ToolkitSession {
 public:
  explicit Session(Devices devices)
      : ToolkitSession(devices.terminal),
        printer(devices.printer),
        clock(devices.clock),
        launcher(devices.launcher),
        files(devices.files),
        lock(devices.lock),
        record(devices.journal, {}) {}

  SettingsTable settings;
  // The settings file as this run last read or wrote it: a save over a
  // change made since by another writer is told first, not done; a save
  // records what it changed against it.
  SettingsOnDisk settings_on_disk;
  std::array<std::string, 12> captions{};  // sales tax screen's category captions

  Printer& printer;
  SystemClock& clock;
  ProgramLauncher& launcher;
  FileSystem& files;   // the settings file and the main program's data files
  SettingsLock& lock;  // the settings lock, held by start-up for the whole run
  // The journal's record of what the run changes: the settings saved, reset
  // or created, the data files erased, the clock set. Its origin names the
  // settings file; the entry point sets it.
  ChangeRecorder record;

  // Set once the run is over (the hand-over failed, or, in tests, the
  // stand-in launcher took over); every loop returns when it is set.
  std::optional<int> exit_status;
  bool Ended() const { return exit_status.has_value(); }
};

}  // namespace km
