/*
 * Builds the JSON that --json prints and tells failures on both output streams. ChangeReportJson
 * and ErrorReportJson shape an error through ErrorMember and end in Dumped, so a reader finds the
 * same error object and the same treatment of bad bytes in either. Setting values arrive in code
 * page 437 and are converted on the way in, while names and messages are taken as they are.
 */
#include "kmcnf/change_report.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "settings/slot_map.h"
#include "text/cp437.h"

namespace km {

namespace {

const char* KindName(ChangeError error) {
  switch (error) {
    case ChangeError::kHeld: return "held";
    case ChangeError::kMissing: return "missing";
    case ChangeError::kNotSettings: return "not-settings";
    case ChangeError::kFailed: return "failed";
    case ChangeError::kUsage: return "usage";
  }
  return "failed";
}

using Json = nlohmann::ordered_json;

// nlohmann's JSON makes an object, not an array, of a list whose elements are all pairs starting
// with a string.
Json ErrorMember(ChangeError error, const std::string& message) {
  return {{"kind", KindName(error)}, {"message", message}};
}

// A file name or a setting named on the command line may be no UTF-8: such
// bytes become U+FFFD rather than stopping the report.
std::string Dumped(const Json& object) {
  return object.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

// kRead is no error and has no kind of its own; passed here by mistake it comes out as kFailed.
ChangeError ErrorOf(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kMissing: return ChangeError::kMissing;
    case ReadOutcome::kTooLarge:
    case ReadOutcome::kNotSettings: return ChangeError::kNotSettings;
    case ReadOutcome::kRead:
    case ReadOutcome::kFailed: break;
  }
  return ChangeError::kFailed;
}

std::string ChangeReportJson(const ChangeReport& report) {
  Json object = Json::object();
  object["file"] = report.file;
  object["changed"] = report.changed;
  object["created"] = report.created;
  object["replaced"] = report.replaced;
  object["dry_run"] = report.dry_run;
  if (!report.backup_file.empty()) object["backup_file"] = report.backup_file;
  // Started as an object so that a report without changes has {} here; a default Json would print
  // null.
  Json changes = Json::object();
  for (const SettingChange& change : report.changes) {
    // The ordered JSON type keeps the order of insertion, so the changes stay in slot order.
    // Copies going from 1 to 2 becomes "copies": {"old": "1", "new": "2"}.
    changes[std::string(SlotAt(change.slot).name)] = {{"old", Utf8FromCp437(change.old_value)},
                                                      {"new", Utf8FromCp437(change.new_value)}};
  }
  object["changes"] = std::move(changes);
  if (!report.refused.empty()) {
    Json refused = Json::object();
    // A name refused twice keeps its last reason, as the second assignment replaces the first.
    for (const auto& [name, why] : report.refused) refused[name] = why;
    object["refused"] = std::move(refused);
  }
  if (report.error) object["error"] = ErrorMember(report.error->first, report.error->second);
  return Dumped(object);
}

std::string ErrorReportJson(const std::string& file, ChangeError error,
                            const std::string& message) {
  Json object = Json::object();
  if (!file.empty()) object["file"] = file;
  object["error"] = ErrorMember(error, message);
  return Dumped(object);
}

void TellFailure(const Invocation& invocation, const std::string& file, ChangeError error,
                 const std::string& message, std::string_view hint) {
  invocation.ToStderr(message + std::string(hint));
  if (invocation.json) invocation.out << ErrorReportJson(file, error, message) << '\n';
}

}  // namespace km
