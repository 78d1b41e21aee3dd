#pragma once
// A session wired to the fakes of every device, its files and settings lock
// held in memory: what the in-process screen and session tests run on. A
// test that needs more of the terminal names a ScriptedTerminal of its own.

#include "console/program_session.h"
#include "support/fake_clock.h"
#include "support/fake_file_system.h"
#include "support/fake_settings_lock.h"
#include "support/recording_journal.h"
#include "support/recording_launcher.h"
#include "support/recording_printer.h"
#include "support/scripted_terminal.h"

namespace km::testing {

template <typename TerminalKind = ScriptedTerminal>
struct TestSessionOn {
  TerminalKind terminal;
  RecordingPrinter printer;
  FakeClock clock;
  RecordingLauncher launcher;
  FakeFileSystem files;
  FakeSettingsLock lock;
  RecordingJournal journal;
  Session session{Devices{terminal, printer, clock, launcher, files, lock, journal}};
};

using TestSession = TestSessionOn<>;

}  // namespace km::testing
