/*
 * Reads one settings file's change records back from the system journal and prints them as lines
 * or as one JSON object. History builds the query from the options, and turns down an unknown
 * setting or an unreadable --since before the journal is read. Each entry that comes back is a map
 * of field names to texts, which Line and EntryJson render through the same small helpers, so that
 * a missing field becomes a placeholder or is left out and does not stop the listing. SinceMoment
 * needs today's date from its caller, so that its answer does not depend on when it runs.
 */
#include "kmcnf/history_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "kmcnf/change_report.h"
#include "settings/change_record.h"
#include "settings/slot_map.h"
#include "system/local_time.h"
#include "system/process_environment.h"
#include "system/resolved_path.h"

namespace km {

namespace {

using Json = nlohmann::ordered_json;
using Fields = std::map<std::string, std::string>;

// The digits of `text` from `at` on, `count` of them, as a number; -1 when
// they are not all digits.
int Digits(std::string_view text, size_t at, size_t count) {
  // A text that ends too early counts as not all digits, which also keeps text[i] below within
  // bounds.
  if (text.size() < at + count) return -1;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    // Digits("2024-05-01", 5, 2) goes 0, then 0 * 10 + 5, and returns 5.
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The time of day in `day` is ignored. Nothing comes back when LocalMicroseconds has no moment for
// that midnight.
std::optional<std::int64_t> Midnight(const DateTime& day) {
  return LocalMicroseconds({day.year, day.month, day.day, 0, 0, 0});
}

std::string TwoDigits(int value) {
  // The remainder by 100 leaves at most a sign and two digits, which fit with the closing NUL.
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// "2024-05-01 14:30:15", local time, and with `iso` "2024-05-01T14:30:15+02:00".
std::string TimeText(std::uint64_t microseconds, bool iso) {
  const LocalMoment local = LocalMomentOf(static_cast<std::int64_t>(microseconds));
  const DateTime& when = local.when;
  std::string text = std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" +
                     TwoDigits(when.day) + (iso ? "T" : " ") + TwoDigits(when.hour) + ":" +
                     TwoDigits(when.minute) + ":" + TwoDigits(when.second);
  if (!iso) return text;
  const long offset = local.utc_offset_seconds;
  // The sign is written once, from the offset itself, so the parts are taken from its absolute
  // value: -12600 seconds are 210 minutes, written "-03:30".
  const long minutes = std::labs(offset) / 60;
  return text + (offset < 0 ? "-" : "+") + TwoDigits(static_cast<int>(minutes / 60)) + ":" +
         TwoDigits(static_cast<int>(minutes % 60));
}

std::string FieldOr(const Fields& fields, const std::string& name, const std::string& otherwise) {
  const auto found = fields.find(name);
  return found == fields.end() ? otherwise : found->second;
}

// The user the journal vouches for, by name on this machine.
std::string User(const Fields& fields) {
  const std::string uid = FieldOr(fields, "_UID", "");
  // strtoul would turn a text without digits into 0, which is root's number, so anything but plain
  // digits is shown as unknown instead.
  if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) return "?";
  return UserName(static_cast<unsigned>(std::strtoul(uid.c_str(), nullptr, 10)));
}

// The program the journal saw, else the one the entry names.
std::string Program(const Fields& fields) {
  return FieldOr(fields, "_COMM", FieldOr(fields, "SYSLOG_IDENTIFIER", "?"));
}

// The kind is found by comparing the message id with each known one; an entry with no id or a
// foreign one is "?".
std::string_view KindName(const Fields& fields) {
  const std::string id = FieldOr(fields, "MESSAGE_ID", "");
  for (const RecordKindInfo& info : RecordKinds()) {
    if (info.message_id == id) return info.name;
  }
  return "?";
}

// One record as a line: "2024-05-01 14:30:15 alice kmcnf: tax-rate: .05 ->
// .07", a setting's change as kmcnf's change commands tell it, anything else
// in the record's own words.
std::string Line(const RecordedEntry& entry, bool with_host) {
  const Fields& fields = entry.fields;
  std::string line = TimeText(entry.microseconds, false) + " ";
  if (with_host) line += FieldOr(fields, "_HOSTNAME", "?") + " ";
  line += User(fields);
  // The asker is shown beside the user and does not replace it: the user comes from the journal's
  // _UID field, the asker from a field of the record itself.
  if (const std::string asker = FieldOr(fields, kRequestedByField, ""); !asker.empty()) {
    line += " (asked by " + asker + ")";
  }
  line += " " + Program(fields) + ": ";
  // The presence of the setting field alone decides the form of the line. An absent old or new
  // value leaves its place empty, as in "copies:  -> 3".
  if (fields.contains(kSettingField)) {
    line += FieldOr(fields, kSettingField, "") + ": " + FieldOr(fields, kOldValueField, "") +
            " -> " + FieldOr(fields, kNewValueField, "");
    if (const std::string reason = FieldOr(fields, kReasonField, ""); !reason.empty()) {
      line += " (" + reason + ")";
    }
    return line;
  }
  // No reason is added here, because the message of such a record already ends with it, as in
  // "replaced by the factory defaults (mended)".
  return line + FieldOr(fields, "MESSAGE", "");
}

// The record's own fields as JSON members, each as its value is: numbers as
// numbers, "yes" and "no" as booleans.
enum class Form { kText, kNumber, kYesNo };
// Ties a journal field to its JSON name and form. The order of the table below is the order of the
// members in the output, since ordered_json keeps them as inserted.
struct Member {
  const char* field;
  const char* name;
  Form form;
};
// clang-format off
constexpr Member kMembers[] = {
    {kRequestedByField, "requested_by", Form::kText},
    {kReasonField,      "reason",       Form::kText},
    {kSettingField,     "setting",      Form::kText},
    {kSlotField,        "slot",         Form::kNumber},
    {kOldValueField,    "old",          Form::kText},
    {kNewValueField,    "new",          Form::kText},
    {kChangesField,     "changes",      Form::kNumber},
    {kDataFileField,    "data_file",    Form::kText},
    {kErasedField,      "erased",       Form::kYesNo},
    {kClockBeforeField, "clock_before", Form::kText},
    {kClockAskedField,  "clock_asked",  Form::kText},
    {kClockSetField,    "clock_set",    Form::kText},
    {kProblemField,     "problem",      Form::kText},
    {kFirstLineField,   "first_line",   Form::kText},
};
// clang-format on

Json EntryJson(const RecordedEntry& entry) {
  const Fields& fields = entry.fields;
  Json object = Json::object();
  object["time"] = TimeText(entry.microseconds, true);
  // The exact moment in microseconds goes beside the readable time, which stops at whole seconds.
  object["timestamp"] = entry.microseconds;
  object["host"] = FieldOr(fields, "_HOSTNAME", "");
  object["user"] = User(fields);
  object["uid"] = FieldOr(fields, "_UID", "");
  object["program"] = Program(fields);
  object["kind"] = KindName(fields);
  object["message"] = FieldOr(fields, "MESSAGE", "");
  // A field the record lacks gets no member at all, neither null nor an empty string.
  for (const Member& member : kMembers) {
    const auto found = fields.find(member.field);
    if (found == fields.end()) continue;
    const std::string& value = found->second;
    // A value that does not fit its form is kept as text and not dropped: "44" becomes the number
    // 44, while "" or "-1" stays a string. A run of digits too long for 64 bits ends at the
    // largest value strtoll can give.
    if (member.form == Form::kNumber && !value.empty() &&
        value.find_first_not_of("0123456789") == std::string::npos) {
      object[member.name] = std::strtoll(value.c_str(), nullptr, 10);
    } else if (member.form == Form::kYesNo && (value == "yes" || value == "no")) {
      object[member.name] = value == "yes";
    } else {
      object[member.name] = value;
    }
  }
  return object;
}

}  // namespace

// Apart from the two words, a text must have one of three exact lengths, which is what lets the
// code index it without further bounds checks. Whether the day exists is left to
// LocalMicroseconds: 2024-02-30 has the right shape and still gets no moment.
std::optional<std::int64_t> SinceMoment(const std::string& text, const DateTime& today) {
  if (text == "today") return Midnight(today);
  if (text == "yesterday") {
    const std::optional<std::int64_t> midnight = Midnight(today);
    if (!midnight) return std::nullopt;
    // Half a day back lands on yesterday whatever the clocks did overnight.
    constexpr std::int64_t kHalfADay = 12LL * 3600 * 1000000;
    // From midnight on 1 March this steps to about noon on 29 February, and Midnight then drops
    // the time of day. A full 24 hours back would overshoot into the day before when yesterday had
    // only 23 hours.
    return Midnight(LocalMomentOf(*midnight - kHalfADay).when);
  }
  // 2024-05-01, then optionally " 14:30" or "T14:30", then optionally ":15".
  const bool date_only = text.size() == 10;
  const bool minutes = text.size() == 16;
  const bool seconds = text.size() == 19;
  if (!date_only && !minutes && !seconds) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  DateTime when{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 0, 0, 0};
  if (!date_only) {
    if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':') return std::nullopt;
    when.hour = Digits(text, 11, 2);
    when.minute = Digits(text, 14, 2);
    if (seconds) {
      if (text[16] != ':') return std::nullopt;
      when.second = Digits(text, 17, 2);
    }
  }
  if (when.year < 0 || when.month < 0 || when.day < 0) return std::nullopt;
  return LocalMicroseconds(when);
}

// error_number is read only when the library was there to report one; it must be a positive errno
// value, as strerror expects.
std::string JournalFailureText(const JournalReadFailure& failure) {
  if (failure.kind == JournalReadFailure::Kind::kNoLibrary) return "libsystemd cannot be loaded";
  return std::strerror(failure.error_number);
}

int History(const Invocation& invocation, const Options& options) {
  JournalQuery query;
  query.directory = options.journal_directory;
  // The journal compares the text of the field exactly, so the path is resolved first: ../KM.CNF
  // and KM.CNF must ask for the same records.
  const std::string file = ResolvedPath(invocation.path);
  query.matches.push_back({kFileField, {file}});
  // Only this system's own records, whatever else names the file.
  std::vector<std::string> ids;
  // All known ids go into one match as alternatives, since a record carries one of them. A new
  // kind in RecordKinds is thus asked for without a change here.
  for (const RecordKindInfo& info : RecordKinds()) ids.emplace_back(info.message_id);
  query.matches.push_back({"MESSAGE_ID", ids});
  if (!options.names.empty()) {
    std::vector<std::string> settings;
    for (const std::string& name : options.names) {
      const std::optional<int> slot = FindSlot(name);
      if (!slot) {
        TellFailure(invocation, file, ChangeError::kFailed,
                    "no setting named " + Quoted(name) + " (kmcnf names lists them)");
        return kKmcnfFailed;
      }
      // The records hold the setting's own name, so a setting given another way, such as 44 for
      // tax-rate, is translated before it is matched.
      settings.emplace_back(SlotAt(*slot).name);
    }
    query.matches.push_back({kSettingField, settings});
  }
  if (!options.since.empty()) {
    const std::optional<std::int64_t> since = SinceMoment(options.since, LocalNow());
    if (!since) {
      return UsageError(invocation,
                        "--since takes a date (2024-05-01), a date and time "
                        "(2024-05-01 14:30), today or yesterday, not " +
                            Quoted(options.since));
    }
    // A date before 1970 is negative and would wrap to a huge unsigned moment that leaves out
    // every record, so it is raised to 0.
    query.since_microseconds = *since < 0 ? 0 : static_cast<std::uint64_t>(*since);
  }

  std::vector<RecordedEntry> entries;
  JournalReadFailure failure;
  if (!invocation.journal.Read(query, entries, failure)) {
    const std::string where =
        options.journal_directory.empty() ? "the journal" : options.journal_directory;
    TellFailure(invocation, file, ChangeError::kFailed,
                "cannot read " + where + ": " + JournalFailureText(failure));
    return kKmcnfFailed;
  }
  if (options.json) {
    Json list = Json::array();
    for (const RecordedEntry& entry : entries) list.push_back(EntryJson(entry));
    Json object = Json::object();
    object["file"] = file;
    object["history"] = std::move(list);
    // Records may hold bytes that are no UTF-8: U+FFFD stands for them.
    invocation.out << object.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace)
                   << '\n';
    return kKmcnfDone;
  }
  // Records of several machines (a folder that journal-remote fills) say
  // which machine each comes from.
  std::set<std::string> hosts;
  // All entries are looked through before the first line is printed, because the host is shown on
  // every line or on none. An entry without a host counts as a host of its own.
  for (const RecordedEntry& entry : entries) hosts.insert(FieldOr(entry.fields, "_HOSTNAME", ""));
  for (const RecordedEntry& entry : entries) invocation.ToStdout(Line(entry, hosts.size() > 1));
  return kKmcnfDone;
}

}  // namespace km
