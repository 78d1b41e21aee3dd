#pragma once
// Test doubles for the devices: a terminal fed from a key script that keeps
// the last presented screen, a printer, a clock and a launcher that record;
// and a session on them.

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/session.h"
#include "platform/printer.h"
#include "platform/program_launcher.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "support/fake_file_system.h"
#include "support/fake_settings_lock.h"
#include "support/recording_journal.h"

namespace km::testing {

// Thrown by ScriptedTerminal::ReadKey when the script has run out, so that a
// procedure under test that still waits for a key ends the test.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedTerminal : public Terminal {
 public:
  void Present(const ScreenImage& image) override { last_ = image; }
  Key ReadKey() override;
  void Bell() override { ++bells_; }

  // Appends keys to the script: a key script in the notation of
  // key_script.h ("<home><c-end>1,5%<ret><f1>"), or one key. A script that
  // is not in the notation throws KeyScriptError and appends nothing.
  void Press(std::string_view script);
  void Press(Key key) { keys_.push_back(key); }

  int Bells() const { return bells_; }
  void ResetBells() { bells_ = 0; }
  size_t KeysLeft() const { return keys_.size(); }
  const ScreenImage& LastPresented() const { return last_; }

 private:
  std::deque<Key> keys_;
  ScreenImage last_;
  int bells_ = 0;
};

class RecordingPrinter : public Printer {
 public:
  bool Print(const std::string& bytes, std::string* error) override;
  std::vector<std::string> jobs;
  bool fail = false;  // answer every job with an error
};

class FakeClock : public SystemClock {
 public:
  DateTime Now() override { return now; }
  ClockSetting Set(const DateTime& when) override;
  DateTime now{2026, 12, 22, 14, 30, 15};
  std::vector<DateTime> set_calls;
  std::string refuse_with;          // non-empty: every Set fails with this reason
  int refuse_before_year = 0;       // a moment before this year fails, as before 1970 on Linux
  std::string hardware_fails_with;  // non-empty: each Set leaves the hardware clock, for this
};

class RecordingLauncher : public ProgramLauncher {
 public:
  bool Replace(std::string* error) override;
  int calls = 0;
  std::string fail_with;  // non-empty: the hand-over fails with this reason
};

// A session wired to the doubles above, its files and settings lock held in
// memory.
struct TestSession {
  ScriptedTerminal terminal;
  RecordingPrinter printer;
  FakeClock clock;
  RecordingLauncher launcher;
  FakeFileSystem files;
  FakeSettingsLock lock;
  RecordingJournal journal;
  Session session{Devices{terminal, printer, clock, launcher, files, lock, journal}};
};

// Screen rows as text: characters only, code page 437 bytes as they are.
std::string RowText(const ScreenImage& image, int row);
// Characters of (row, column .. column + length - 1).
std::string TextAt(const ScreenImage& image, int row, int column, int length);
// The characters of the notice panel's grey bar, over which ShowNotice
// centres its message.
std::string NoticeBarText(const ScreenImage& image);

}  // namespace km::testing
