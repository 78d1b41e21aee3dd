#pragma once
// The settings file ("KM.CNF" in the current folder unless told otherwise):
// the signature line and slots 1..kSlotCount, one CR LF line each, shared
// byte for byte with the main program. What is done when the file is missing,
// stale or damaged, and what the operator is told, is decided here; the
// files themselves are reached through the file system given.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings_table.h"
#include "settings/settings_text.h"
#include "system/file_system.h"

namespace km {

inline constexpr std::string_view kSettingsFileName = "KM.CNF";

// How much of a settings file is ever read. The screens write about 5 KB;
// a file whose lines do not end within this is no settings file, and what
// lies further (2 GB of zeros, say) costs nothing.
inline constexpr std::size_t kLargestSettingsFile = std::size_t{1} << 20;  // 1 MiB

// The start of a settings file, read no further than its `line_ends`-th LF
// and never past kLargestSettingsFile bytes and one more, which tells a file
// that goes on from one that ends there.
struct SettingsHead {
  std::string bytes;
  // The signature and slot lines do not all end within kLargestSettingsFile
  // bytes and the file goes on: `bytes` holds those bytes alone.
  bool cut = false;
};

// Reads the head of the settings file at `path`; false with `error` when no
// regular file there can be read.
bool ReadSettingsHead(FileSystem& files, const std::string& path, int line_ends, SettingsHead& head,
                      FileError& error);

// A short upper-case reason for a failed call on the settings file at
// `path`, as the screens show it ("DISK FULL", "KM.CNF IS A DIRECTORY");
// kmcnf words the same failures in its sentences (KmcnfReason).
std::string ScreenReason(const FileError& error, const std::string& path);

// What reading a file found, the same for both programs: kmconfig's load
// and kmcnf's, and kmcnf's read of a document to import.
enum class ReadOutcome {
  kRead,         // read, and for a settings file the right signature first
  kMissing,      // nothing bears the name
  kTooLarge,     // the lines that count do not end within the limit
  kNotSettings,  // read, but its first line is not the signature (another version, or empty)
  kFailed,       // something else bears the name, or it cannot be read
};

struct SettingsRead {
  ReadOutcome outcome = ReadOutcome::kMissing;
  int missing_values = 0;  // kRead: slots the file lacked, given their defaults
  std::string error;       // kFailed, kTooLarge: what to tell the operator
  // kRead, kNotSettings: the file was cut at kLargestSettingsFile; the
  // slots whose lines were read whole are loaded, the rest counted in
  // `missing_values`.
  bool too_large = false;
  std::string lines;  // kRead, kNotSettings: the lines that count, as read
};

// Reads the settings file at `path` into the table, creating, replacing and
// removing nothing. The table is changed only when the file is read. A file
// cut at kLargestSettingsFile is read as far as its lines end within it; one
// whose first line does not even end there is kTooLarge.
SettingsRead ReadSettingsFile(FileSystem& files, SettingsTable& table,
                              const std::string& path = std::string(kSettingsFileName));

// The settings file as a run last saw it: there or not, and the bytes of its
// lines that count, so that a change another writer made since is told
// before a save would undo it.
struct SettingsOnDisk {
  enum class Kind {
    kAbsent,      // nothing bears the name
    kUnreadable,  // something does, but no settings file could be read there
    kPresent,
  };
  Kind kind = Kind::kAbsent;
  std::string lines;  // kPresent: its lines up to the last slot's, as they stand

  bool operator==(const SettingsOnDisk&) const = default;
};

// The settings file at `path` as a save would find it now.
SettingsOnDisk LookAtSettingsFile(FileSystem& files,
                                  const std::string& path = std::string(kSettingsFileName));

// The settings file as a save of the table leaves it.
SettingsOnDisk SettingsSavedFrom(const SettingsTable& table);

// The settings that the file as seen holds: its values, those it lacks and
// every one of a file that is no settings file (or none) the factory
// defaults, as a load would make them.
SettingsTable SettingsHeldBy(const SettingsOnDisk& on_disk);

// What loading found, for the screens to tell the operator.
struct LoadReport {
  bool created = false;    // no usable file: factory defaults written
  bool replaced = false;   // ... over a file of the wrong signature
  std::string first_line;  // replaced: the old file's first line
  int missing_values = 0;  // right signature, but this many slots absent
  bool too_large = false;  // ... because the file was cut at kLargestSettingsFile
  std::string error;       // the file could not be read or written
  SettingsOnDisk on_disk;  // the file as the load read or wrote it
};

// Whether a load clears away the temporary files of an interrupted save,
// which only a holder of the settings lock may do: another writer's may be
// in progress.
enum class Leftovers { kRemove, kKeep };

// Fills the table from the settings file at `path`, or with the factory
// defaults (writing a new file) when it is missing or its signature differs.
// Anything else bearing the name is left alone, and so is a file that cannot
// be read: the run goes on with the defaults in memory. Draws nothing.
// Leftover temporary files of an interrupted save are removed first, unless
// told to keep them.
void LoadOrCreateSettings(FileSystem& files, SettingsTable& table, LoadReport& report,
                          const std::string& path = std::string(kSettingsFileName),
                          Leftovers leftovers = Leftovers::kRemove);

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
