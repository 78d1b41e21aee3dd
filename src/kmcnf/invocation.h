#pragma once
// One run of kmcnf as every command sees it: its streams, its exit statuses,
// the settings file its command line chose, and the one routine that loads a
// settings file and words why it could not.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "kmcnf/settings_document.h"
#include "kmcnf/settings_files.h"
#include "settings/settings_file.h"
#include "system/journal.h"

namespace km {

// Exit statuses.
inline constexpr int kKmcnfDone = 0;
inline constexpr int kKmcnfFailed = 1;   // refused, unreadable, held, problems found, files differ
inline constexpr int kKmcnfUsage = 2;    // a malformed command line
inline constexpr int kKmcnfChanged = 3;  // with --exit-code: something changed (or would)

// One invocation of kmcnf, which every command works with: its streams, the
// settings files it reaches, the journal where its changes are recorded, and
// the file and the form of values that its command line chose (-f, --raw).
struct Invocation {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  SettingsFiles& files;
  Journal& journal;
  std::string path = std::string(kSettingsFileName);
  bool raw = false;
  // --json stands among the options: every outcome, a usage error too, is
  // then one JSON object on standard output.
  bool json = false;
  // What the file's name stands for, when the command line had it looked at
  // (-f): a change goes by that rather than looking again.
  std::optional<SettingsFiles::Place> place = std::nullopt;

  // One diagnostic line on standard error, "kmcnf: " first. Whatever a user,
  // a file or a JSON document put into it is shown, never obeyed, by the
  // terminal.
  void ToStderr(const std::string& message) const;

  // A line of standard output that is not a value by itself (a change, a
  // difference, a problem found): shown on the terminal, never obeyed by it.
  void ToStdout(const std::string& line) const;

  // A value from the file, as this invocation shows it (UTF-8, or --raw's
  // bytes).
  std::string Shown(std::string_view cp437) const;

  // A value printed on a line by itself (get, show): UTF-8 with every control
  // character written \xHH, so that a NUL or an escape in the file cannot
  // drive the terminal; with --raw the file's bytes as they are.
  std::string Printed(std::string_view cp437) const;
};

// A value quoted in a message: its start, when it is long.
std::string Quoted(std::string_view value);

// A settings file as kmcnf loads it.
struct LoadedSettings {
  ReadOutcome outcome = ReadOutcome::kFailed;
  std::string bytes;          // as read, unless kMissing, kTooLarge or kFailed
  SettingsDocument document;  // kRead: the file's lines and values
  std::string message;        // anything but kRead: "PATH: why"
};

// Reads the settings file at `path` as far as a settings file goes; tells
// nothing.
LoadedSettings LoadSettings(const Invocation& invocation, const std::string& path);

// "PATH: why" for a file that was not read as `outcome` says; empty for
// kRead. `reason` is the files' own, for kFailed.
std::string WhyNotRead(const std::string& path, ReadOutcome outcome, const std::string& reason);

// Tells on standard error that the loaded file lacks settings, when it does.
void TellMissingValues(const Invocation& invocation, const std::string& path,
                       const SettingsDocument& document);

}  // namespace km
