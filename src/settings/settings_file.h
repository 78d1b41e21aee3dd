#pragma once
// "KM.CNF": the signature line and slots 1..59, one CR LF line each, shared
// byte for byte with the main program.

#include <string>
#include <string_view>

#include "settings/settings_table.h"

namespace km {

inline constexpr std::string_view kSettingsFileName = "KM.CNF";
inline constexpr std::string_view kSignature = "KOVA-MAXI 2.8";

// The file's bytes for a table: 60 lines ended by CR LF, values untrimmed.
std::string FormatSettings(const SettingsTable& table);

// What loading found, for the screens to tell the operator.
struct LoadReport {
  bool created = false;    // no usable file: factory defaults written
  int missing_values = 0;  // right signature, but this many slots absent
  std::string error;       // the file could not be read or written
};

// Fills the table from "KM.CNF" in the current folder, or with the factory
// defaults (writing a new file) when it is missing or its signature differs.
// Draws nothing. Leftover temporary files of an interrupted save are removed.
void LoadOrCreateSettings(SettingsTable& table, LoadReport& report);

// Rewrites "KM.CNF" whole and crash-safely. Returns false and fills `error`
// when the save failed; "KM.CNF" is then the old file untouched, or the new
// one whole when only putting its folder on disk failed.
bool SaveSettings(const SettingsTable& table, std::string* error);

// Deletes "KM.CNF". Returns false and fills `error` when it could not.
bool DeleteSettingsFile(std::string* error);

}  // namespace km
