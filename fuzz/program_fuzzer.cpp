// Drives the whole program in process with a stream of keys decoded from the
// input, through the scripted terminal and the recording devices, and aborts
// when a run leaves the settings or "KM.CNF" in a state the main program
// could not use.
//
// Input: the first byte chooses the starting state (see StartState), the
// second how the keys are given. Every further byte is one key (see
// DecodeKeys), so that each menu letter, digit, editing and function key,
// control character and code page 437 byte can be reached and every screen
// opened; with the second byte's top bit set, the further bytes are instead
// what a terminal sends, keys and answers to the program's questions mixed,
// read by the program's own input decoder.
//
// The process works in one temporary folder of its own: pass corpus folders
// to it as absolute paths.

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/program_session.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "settings/settings_text.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/fake_clock.h"
#include "support/fake_settings_lock.h"
#include "support/recording_launcher.h"
#include "support/recording_printer.h"
#include "support/scripted_terminal.h"
#include "support/temp_folder.h"
#include "support/test_session.h"
#include "system/posix_file_system.h"
#include "terminal/input_decoder.h"
#include "terminal/key.h"

namespace {

using km::Key;
namespace scan = km::scan;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "program_fuzzer: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Bytes 00h-1Fh: the keys that matter most, as the BIOS reports them.
constexpr Key kCommonKeys[32] = {
    km::kEnterKey,
    km::kEscKey,
    km::kBackspaceKey,
    km::kTabKey,
    km::FunctionKey(1),
    km::FunctionKey(2),
    km::FunctionKey(3),
    km::FunctionKey(4),
    km::FunctionKey(5),
    km::FunctionKey(6),
    km::FunctionKey(7),
    km::FunctionKey(8),
    km::FunctionKey(9),
    km::FunctionKey(10),
    km::ExtendedKey(scan::kUp),
    km::ExtendedKey(scan::kDown),
    km::ExtendedKey(scan::kLeft),
    km::ExtendedKey(scan::kRight),
    km::ExtendedKey(scan::kHome),
    km::ExtendedKey(scan::kEnd),
    km::ExtendedKey(scan::kPgUp),
    km::ExtendedKey(scan::kPgDn),
    km::ExtendedKey(scan::kIns),
    km::ExtendedKey(scan::kDel),
    km::ExtendedKey(scan::kCtrlLeft),
    km::ExtendedKey(scan::kCtrlRight),
    km::ExtendedKey(scan::kCtrlEnd),
    km::ExtendedKey(scan::kCtrlHome),
    km::ExtendedKey(scan::kCtrlPgUp),
    km::ExtendedKey(scan::kCtrlPgDn),
    km::ExtendedKey(scan::kF11),
    Key{0x0A, scan::kEnter},  // Ctrl-Enter: a line feed
};

// Byte 7Fh takes the next byte as a plain character code: control
// characters (Ctrl-letters, a bare CR or LF) and the high code page 437 bytes.
constexpr std::uint8_t kRawCharacter = 0x7F;

// 20h-7Eh are typed characters; 80h-FFh are extended keys with scan codes
// 00h-7Fh (Shift-Tab, Alt-letters, Shift- and Ctrl-function keys).
std::vector<Key> DecodeKeys(const std::uint8_t* data, std::size_t size) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte < 0x20) {
      keys.push_back(kCommonKeys[byte]);
    } else if (byte < kRawCharacter) {
      keys.push_back(Key{byte, 0});
    } else if (byte == kRawCharacter) {
      if (++i == size) break;
      keys.push_back(Key{data[i], 0});
    } else {
      keys.push_back(km::ExtendedKey(static_cast<std::uint8_t>(byte - 0x80)));
    }
  }
  return keys;
}

// The keys the input decoder makes of the bytes as they arrive in one burst,
// the Esc delay running out at the end. Refusals are the terminal's bell and
// reach no screen.
std::vector<Key> DecodeTerminalBytes(const std::uint8_t* data, std::size_t size) {
  // Typed characters arrive in UTF-8, as kmconfig's operators' locales have them.
  static const bool kUtf8Locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Check(kUtf8Locale, "no C.UTF-8 locale");
  km::InputDecoder decoder;
  std::vector<km::InputDecoder::Event> events;
  for (std::size_t i = 0; i < size; ++i) decoder.Add(data[i], events);
  decoder.Flush(events);
  Check(!decoder.Pending(), "the input decoder still waits after the Esc delay");
  (void)decoder.TakeReportedCursorStyle();
  std::vector<Key> keys;
  for (const km::InputDecoder::Event& event : events) {
    if (event) keys.push_back(*event);
  }
  return keys;
}

// The starting state, from the first byte: which "KM.CNF" is on disk, which
// data files exist, which devices refuse.
struct StartState {
  enum class SettingsFile { kDefaults, kShort, kWrongSignature, kAbsent };
  SettingsFile settings_file = SettingsFile::kDefaults;
  bool customer_file = false;
  bool invoice_file = false;
  bool printer_fails = false;
  bool clock_refuses = false;
  bool launcher_fails = false;
  bool hardware_clock_fails = false;  // the clock is set, the hardware clock not

  explicit StartState(std::uint8_t byte)
      : settings_file(static_cast<SettingsFile>(byte & 3)),
        customer_file((byte & 0x04) != 0),
        invoice_file((byte & 0x08) != 0),
        printer_fails((byte & 0x10) != 0),
        clock_refuses((byte & 0x20) != 0),
        launcher_fails((byte & 0x40) != 0),
        hardware_clock_fails((byte & 0x80) != 0) {}
};

std::string DefaultsFile() {
  km::SettingsTable table;
  km::ApplyFactoryDefaults(table);
  return km::FormatSettings(table);
}

// The signature and the first 20 settings, lines ended by LF alone.
std::string ShortFile() {
  km::SettingsTable table;
  km::ApplyFactoryDefaults(table);
  std::string bytes = std::string(km::kSignature) + "\n";
  for (int slot = 1; slot <= 20; ++slot) bytes += "  " + table[slot] + " \n";
  return bytes;
}

void SetUpFolder(const StartState& state) {
  namespace fs = std::filesystem;
  for (const char* name : {"KM.CNF", "CUSTOMER.DTA", "INVOICE.DTA"}) fs::remove(name);
  const std::string settings_name(km::kSettingsFileName);
  switch (state.settings_file) {
    case StartState::SettingsFile::kDefaults:
      km::testing::WriteBytes(settings_name, DefaultsFile());
      break;
    case StartState::SettingsFile::kShort:
      km::testing::WriteBytes(settings_name, ShortFile());
      break;
    case StartState::SettingsFile::kWrongSignature:
      km::testing::WriteBytes(settings_name, "KOVA-MAXI 2.7\r\nOld\r\n");
      break;
    case StartState::SettingsFile::kAbsent: break;
  }
  if (state.customer_file) km::testing::WriteBytes("CUSTOMER.DTA", "customers");
  if (state.invoice_file) km::testing::WriteBytes("INVOICE.DTA", "invoices");
}

bool SameCellsAndCursor(const km::ScreenImage& a, const km::ScreenImage& b) {
  return a.cells == b.cells && a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column;
}

// The main menu exactly as it waits for its letter.
const km::ScreenImage& MenuScreen() {
  static const km::ScreenImage kMenu = [] {
    km::testing::TestSession test;
    km::DrawMainMenu(test.session);
    test.session.console.Flush();
    return test.terminal.LastPresented();
  }();
  return kMenu;
}

// The scripted terminal, noting for each key read whether the main menu was
// waiting for it, and refusing to be read once the run is over.
class WatchedTerminal : public km::testing::ScriptedTerminal {
 public:
  Key ReadKey() override {
    if (session_ != nullptr && session_->Ended()) Fail("a key was read after the run ended");
    const bool at_menu = SameCellsAndCursor(LastPresented(), MenuScreen());
    const Key key = ScriptedTerminal::ReadKey();  // throws when the keys run out
    last_key_ = key;
    last_key_at_menu_ = at_menu;
    return key;
  }
  void Watch(const km::Session& session) { session_ = &session; }
  std::optional<Key> last_key() const { return last_key_; }
  bool last_key_at_menu() const { return last_key_at_menu_; }

 private:
  const km::Session* session_ = nullptr;
  std::optional<Key> last_key_;
  bool last_key_at_menu_ = false;
};

// The test session of the screen tests, with the watched terminal.
struct FuzzSession {
  WatchedTerminal terminal;
  km::testing::RecordingPrinter printer;
  km::testing::FakeClock clock;
  km::testing::RecordingLauncher launcher;
  km::PosixFileSystem files;
  km::testing::FakeSettingsLock lock;
  km::testing::RecordingJournal journal;
  km::Session session{km::Devices{terminal, printer, clock, launcher, files, lock, journal}};
};

// "KM.CNF" as a finished run must leave it: the CR LF lines of the table
// in memory, starting with the signature.
void CheckSavedFile(const km::Session& session) {
  Check(std::filesystem::exists(km::kSettingsFileName), "run ended by a save left no KM.CNF");
  const std::string bytes = km::testing::ReadBytes(std::string(km::kSettingsFileName));
  Check(bytes == km::FormatSettings(session.settings),
        "KM.CNF differs from the settings in memory");
  Check(bytes.starts_with(std::string(km::kSignature) + "\r\n"), "KM.CNF lacks the signature");
  std::size_t line_ends = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++line_ends;
  Check(line_ends == km::kSettingsLineCount,
        "KM.CNF is not one CR LF line a slot and the signature");
  Check(bytes.find_first_of("\r\n") == km::kSignature.size(), "stray CR or LF in KM.CNF");
  Check(bytes.ends_with("\r\n"), "KM.CNF does not end with CR LF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One folder for the whole process, removed at exit.
  static km::testing::TempFolder folder;
  if (size < 2) return 0;
  const StartState state(data[0]);
  const bool terminal_bytes = (data[1] & 0x80) != 0;
  SetUpFolder(state);

  FuzzSession fuzz;
  fuzz.printer.fail = state.printer_fails;
  if (state.clock_refuses) fuzz.clock.refuse_with = {km::ClockFault::kNoPermission};
  if (state.hardware_clock_fails) fuzz.clock.hardware_fails_with = {km::ClockFault::kSystem, EBUSY};
  if (state.launcher_fails)
    fuzz.launcher.fail_with = km::LaunchFailure{km::LaunchFailure::Kind::kSystem, ENOENT};
  const std::vector<Key> keys =
      terminal_bytes ? DecodeTerminalBytes(data + 2, size - 2) : DecodeKeys(data + 2, size - 2);
  for (const Key& key : keys) fuzz.terminal.Press(key);
  fuzz.terminal.Watch(fuzz.session);

  try {
    km::RunConfigure(fuzz.session);
  } catch (const km::testing::ScriptExhausted&) {
    // The operator stopped typing: the run is simply still going.
  }

  const km::Session& session = fuzz.session;
  for (int slot = 1; slot <= km::kSlotCount; ++slot) {
    Check(session.settings[slot].find_first_of("\r\n") == std::string::npos,
          "a slot holds CR or LF");
  }
  if (session.Ended()) {
    Check(fuzz.launcher.calls == 1, "the run ended without exactly one hand-over");
    // A reset ends the run with the file deleted; every other end saved it.
    if (std::filesystem::exists(km::kSettingsFileName)) CheckSavedFile(session);
  }
  const bool f10_at_menu =
      fuzz.terminal.last_key() == km::FunctionKey(10) && fuzz.terminal.last_key_at_menu();
  if (f10_at_menu) {
    // A refused hand-over first waits for a key to show why, and the keys
    // may have run out there; the file is saved all the same.
    if (!state.launcher_fails) Check(session.Ended(), "F10 at the main menu did not end the run");
    CheckSavedFile(session);
  }
  return 0;
}
