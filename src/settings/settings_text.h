#pragma once
// The settings file's text, apart from any file access: the table turned into
// the file's bytes and back, and the one rule for trimming a value. Blanks are
// the space character (20h) only, as the original string functions had it.

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_table.h"

namespace km {

// The first line of every settings file of this version.
inline constexpr std::string_view kSignature = "KOVA-MAXI 2.8";

// The signature line and one line per slot.
inline constexpr int kSettingsLineCount = 1 + kSlotCount;

// The file's bytes for a table: kSettingsLineCount lines ended by CR LF,
// values untrimmed.
std::string FormatSettings(const SettingsTable& table);

// `text` without its leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
// `text` without its leading blanks.
std::string_view TrimLeadingBlanks(std::string_view text);
// `text` without its trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

// One line of the file as it stands, and the bytes that ended it ("\r\n",
// "\n", "\r", or none for a last line without an end).
struct SettingsLine {
  std::string_view text;
  std::string_view end;
};
// Every line of the file, split as ParseSettings splits them.
std::vector<SettingsLine> SplitSettingsLines(std::string_view bytes);

// The first line of `bytes`, without the bytes that end it.
std::string_view FirstLine(std::string_view bytes);

// Whether the signature line and every slot's line end within `bytes`.
bool SettingsLinesComplete(std::string_view bytes);

// Fills the table from the file's bytes. Returns false, leaving the table as
// it was, when the first line is not the signature. Lines end in CR LF, LF
// or CR alone; lines after the last slot's are ignored; slots with no
// line get their factory defaults and are counted in `missing_values`.
bool ParseSettings(std::string_view bytes, SettingsTable& table, int& missing_values);

}  // namespace km
