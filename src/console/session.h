#pragma once
// Everything the procedures share: the settings, the toolkit's result words
// and the devices. One Session exists per run and is passed by reference.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/editor_options.h"
#include "settings/change_record.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "system/file_system.h"
#include "system/journal.h"
#include "system/printer.h"
#include "system/program_launcher.h"
#include "system/settings_lock.h"
#include "system/system_clock.h"
#include "terminal/terminal.h"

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

class Session {
 public:
  explicit Session(Devices devices)
      : console(devices.terminal),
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

  // Result word of the toolkit: GetChoice 0/27/-59/-68, the field editor's
  // exit code, FileExists and DeleteFile results. Read right after the call.
  std::int16_t KeyCode = 0;
  // Last key read by GetChoice: one character, or NUL and the scan code.
  std::string KeyText;

  // The field editor's options, kept between edits until changed.
  EditorOptions editor_options;

  Console console;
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
