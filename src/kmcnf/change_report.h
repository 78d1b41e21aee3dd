#pragma once
// What a change command (set, import, defaults) did or would do, for a tool
// to read: the one JSON object `--json` prints in place of the change lines.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmcnf/invocation.h"
#include "kmcnf/settings_document.h"
#include "kmcnf/settings_files.h"

namespace km {

// Why a change was not made, when no value was refused; also why show
// --json shows nothing, and a usage error under --json.
enum class ChangeError {
  kHeld,         // kmconfig or another change holds the settings
  kMissing,      // no settings file, and none to be created
  kNotSettings,  // the file is no settings file
  kFailed,       // it could not be read, locked or written
  kUsage,        // a malformed command line
};

// The error of a settings file that was not read as `outcome` says (not
// kRead).
ChangeError ErrorOf(ReadOutcome outcome);

struct ChangeReport {
  std::string file;      // as the command line named it
  bool changed = false;  // the file was (with dry_run: would be) written
  bool created = false;  // ... and did not exist before
  // ... in place of a file that was no settings file, which the factory
  // defaults (and the values given) replace whole.
  bool replaced = false;
  bool dry_run = false;
  // The old file's copy (--backup), kept before the file was written; empty
  // when none was.
  std::string backup_file;
  std::vector<SettingChange> changes;  // slot order; code page 437
  // Each refused setting as it was named, and why (UTF-8).
  std::vector<std::pair<std::string, std::string>> refused;
  std::optional<std::pair<ChangeError, std::string>> error;
};

// The report as one JSON object, always UTF-8:
// {"file": ..., "changed": ..., "created": ..., "replaced": ..., "dry_run": ...,
//  "backup_file": ... when a copy was kept,
//  "changes": {name: {"old": ..., "new": ...}}, and "refused": {name: why}
//  or "error": {"kind": "held" | "missing" | "not-settings" | "failed" |
//  "usage", "message": ...} when there are any. The message says what is
//  wrong, without the hint of an option that the line on standard error adds.
std::string ChangeReportJson(const ChangeReport& report);

// An outcome that is nothing but an error, as one JSON object with the same
// "error" as a change report's: {"file": ..., "error": {"kind": ...,
// "message": ...}}, without "file" when it is empty (a usage error).
std::string ErrorReportJson(const std::string& file, ChangeError error, const std::string& message);

// Tells why a command could not do its work: `message` and the `hint` of an
// option that would have helped on standard error, and under --json the
// error report (without the hint) on standard output too.
void TellFailure(const Invocation& invocation, const std::string& file, ChangeError error,
                 const std::string& message, std::string_view hint = "");

}  // namespace km
