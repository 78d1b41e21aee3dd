#pragma once
// The settings file ("KM.CNF" in the current folder unless told otherwise):
// the signature line and slots 1..kSlotCount, one CR LF line each, shared
// byte for byte with the main program. What is done when the file is missing,
// stale or damaged, and what the operator is told, is decided here; the
// files themselves are reached through the file system given.

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "settings/settings_table.h"
#include "settings/settings_text.h"

namespace km {

inline constexpr std::string_view kSettingsFileName = "KM.CNF";

// A short upper-case reason for a failed call on the settings file at
// `path`, as the screens show it ("DISK FULL", "KM.CNF IS A DIRECTORY").
std::string ReasonFor(const FileError& error, const std::string& path);

// What reading a settings file found.
enum class SettingsFileState {
  kLoaded,          // the right signature: the table holds the file's values
  kMissing,         // nothing bears the name
  kWrongSignature,  // another version or product, or an empty file
  kUnusable,        // something else bears the name, or it cannot be read
};

struct SettingsRead {
  SettingsFileState state = SettingsFileState::kMissing;
  int missing_values = 0;  // kLoaded: slots the file lacked, given their defaults
  std::string error;       // kUnusable: what to tell the operator
  std::string first_line;  // kWrongSignature: what the first line held instead
};

// Reads the settings file at `path` into the table, creating, replacing and
// removing nothing. The table is changed only when the file is loaded.
SettingsRead ReadSettingsFile(FileSystem& files, SettingsTable& table,
                              const std::string& path = std::string(kSettingsFileName));

// What loading found, for the screens to tell the operator.
struct LoadReport {
  bool created = false;    // no usable file: factory defaults written
  bool replaced = false;   // ... over a file of the wrong signature
  std::string first_line;  // replaced: the old file's first line
  int missing_values = 0;  // right signature, but this many slots absent
  std::string error;       // the file could not be read or written
};

// Fills the table from the settings file at `path`, or with the factory
// defaults (writing a new file) when it is missing or its signature differs.
// Anything else bearing the name is left alone, and so is a file that cannot
// be read: the run goes on with the defaults in memory. Draws nothing.
// Leftover temporary files of an interrupted save are removed first.
void LoadOrCreateSettings(FileSystem& files, SettingsTable& table, LoadReport& report,
                          const std::string& path = std::string(kSettingsFileName));

// Rewrites the settings file at `path` whole and crash-safely. Returns false
// and fills `error` when the save failed; the file is then the old one
// untouched, or the new one whole when only putting its folder on disk
// failed.
bool SaveSettings(FileSystem& files, const SettingsTable& table, std::string* error,
                  const std::string& path = std::string(kSettingsFileName));

// Deletes the settings file at `path`; a missing file counts as deleted.
// Returns false and fills `error` when it could not.
bool DeleteSettingsFile(FileSystem& files, std::string* error,
                        const std::string& path = std::string(kSettingsFileName));

}  // namespace km
