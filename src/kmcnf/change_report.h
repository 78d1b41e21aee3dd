#pragma once
// What a change command (set, import, defaults) did or would do, for a tool
// to read: the one JSON object `--json` prints in place of the change lines.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmcnf/settings_document.h"

namespace km {

// Why a change was not made, when no value was refused.
enum class ChangeError {
  kHeld,         // kmconfig or another change holds the settings
  kMissing,      // no settings file, and none to be created
  kNotSettings,  // the file is no settings file
  kFailed,       // it could not be read, locked or written
};

struct ChangeReport {
  std::string file;      // as the command line named it
  bool changed = false;  // the file was (with dry_run: would be) written
  bool created = false;  // ... and did not exist before
  // ... in place of a file that was no settings file, which the factory
  // defaults (and the values given) replace whole.
  bool replaced = false;
  bool dry_run = false;
  std::vector<ValueChange> changes;  // slot order; code page 437
  // Each refused setting as it was named, and why (UTF-8).
  std::vector<std::pair<std::string, std::string>> refused;
  std::optional<std::pair<ChangeError, std::string>> error;
};

// The report as one JSON object, always UTF-8:
// {"file": ..., "changed": ..., "created": ..., "replaced": ..., "dry_run": ...,
//  "changes": {name: {"old": ..., "new": ...}}, and "refused": {name: why}
//  or "error": {"kind": "held" | "missing" | "not-settings" | "failed",
//  "message": ...} when there are any. The message says what is wrong, without
//  the hint of an option that the line on standard error adds.
std::string ChangeReportJson(const ChangeReport& report);

}  // namespace km
