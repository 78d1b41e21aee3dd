#pragma once
// A settings file as kmcnf reads it: every setting's line as it stands, so
// that a change rewrites only the settings it changes and keeps the rest
// byte for byte, and the values as the programs load them.

#include <string>
#include <string_view>
#include <vector>

#include "settings/change_record.h"
#include "settings/settings_table.h"

namespace km {

struct SettingsDocument {
  bool signed_right = false;  // the first line is the signature
  // Each slot's line as the file has it, blanks and all; a missing line: the
  // slot's default stands in.
  SettingsTable lines;
  SettingsTable values;    // as the programs load them: no blanks at either end
  int missing_values = 0;  // slots the file has no line for
};

SettingsDocument ReadSettingsDocument(std::string_view bytes);

// The document of a file of the factory defaults.
SettingsDocument FactoryDocument();

// The file's bytes with `document.lines`: the signature and one CR LF line a
// slot; lines after those are gone.
std::string DocumentBytes(const SettingsDocument& document);

// One thing wrong with a file: the line it is on (0: the file as a whole),
// the slot (0: none) and what is wrong.
struct FileProblem {
  int line = 0;
  int slot = 0;
  std::string text;
};

// What is wrong with the file's form (signature, one value line a slot, CR
// LF line ends, nothing after the last slot's line) and with every value,
// judged by the form of its setting. `bytes` need hold no more than the
// start of the line after the last slot's.
std::vector<FileProblem> CheckSettingsFile(std::string_view bytes);

// A value given for a setting, in code page 437.
struct GivenValue {
  int slot;
  std::string value;
};

// A value the setting's rules refuse.
struct RefusedValue {
  int slot;
  std::string value;   // as given
  std::string reason;  // code page 437, like the value
};

// Applies the given values to the document (later ones over earlier ones of
// the same slot) through each setting's rules. Fills `changes` with the
// settings whose loaded value differs from the stored new one, in slot order
// (the old value as loaded, the new one as stored), and `refusals` with what
// the rules refused; the document is changed only when nothing was refused.
void ApplyValues(SettingsDocument& document, const std::vector<GivenValue>& given,
                 std::vector<SettingChange>& changes, std::vector<RefusedValue>& refusals);

}  // namespace km
