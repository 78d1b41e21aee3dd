/*
 * Puts text on an invocation's streams and loads settings files for it. Loading reads the bytes,
 * parses them, checks the signature and words the final outcome, but prints nothing, so a caller
 * passes the message to the stream writers itself.
 */
#include "kmcnf/invocation.h"

#include <ostream>

#include "kmcnf/number_words.h"
#include "kmcnf/value_text.h"
#include "settings/settings_text.h"
#include "text/control_characters.h"
#include "text/cp437.h"

namespace km {

void Invocation::ToStderr(const std::string& message) const {
  err << "kmcnf: " << EscapeControlCharacters(message) << '\n';
}

void Invocation::ToStdout(const std::string& line) const {
  out << EscapeControlCharacters(line) << '\n';
}

// Control characters stay in the result, with or without raw; ToStdout and ToStderr escape them
// when the text becomes part of a line.
std::string Invocation::Shown(std::string_view cp437) const {
  return raw ? std::string(cp437) : Utf8FromCp437(cp437);
}

std::string Invocation::Printed(std::string_view cp437) const {
  return raw ? std::string(cp437) : EscapeControlCharacters(Utf8FromCp437(cp437));
}

std::string Quoted(std::string_view value) { return "'" + Excerpt(value) + "'"; }

std::string WhyNotRead(const std::string& path, ReadOutcome outcome, const std::string& reason) {
  switch (outcome) {
    case ReadOutcome::kRead: return "";
    case ReadOutcome::kMissing: return path + ": no such file";
    case ReadOutcome::kFailed: return path + ": cannot be read: " + reason;
    case ReadOutcome::kTooLarge:
      return path + ": not a settings file: its " + CardinalWords(kSettingsLineCount) +
             " lines do not end within 1 MiB; left as it is";
    case ReadOutcome::kNotSettings:
      return path + ": not a settings file: its first line is not \"" + std::string(kSignature) +
             "\"; left as it is";
  }
  // Reached only by an outcome that no case above names.
  return "";
}

LoadedSettings LoadSettings(const Invocation& invocation, const std::string& path) {
  LoadedSettings loaded;
  std::string reason;
  loaded.outcome = invocation.files.Read(path, loaded.bytes, reason);
  if (loaded.outcome == ReadOutcome::kRead) {
    loaded.document = ReadSettingsDocument(loaded.bytes);
    // The read itself succeeded, so bytes and document stay filled although the outcome is no
    // longer kRead.
    if (!loaded.document.signed_right) loaded.outcome = ReadOutcome::kNotSettings;
  }
  // Must come after the signature check, or an unsigned file would get kRead's empty message.
  loaded.message = WhyNotRead(path, loaded.outcome, reason);
  return loaded;
}

void TellMissingValues(const Invocation& invocation, const std::string& path,
                       const SettingsDocument& document) {
  // LoadSettings leaves this notice to its caller; a count of 3 gives "PATH: 3 settings missing;
  // ...".
  if (document.missing_values == 0) return;
  invocation.ToStderr(path + ": " + std::to_string(document.missing_values) +
                      " settings missing; their factory defaults stand in");
}

}  // namespace km
