#include "settings/change_record.h"

#include <cstdio>
#include <string>
#include <utility>

#include "text/control_characters.h"
#include "text/cp437.h"

namespace km {

namespace {

// clang-format off
constexpr RecordKindInfo kKinds[] = {
    {RecordKind::kSettingChanged, "806e406d19f2409da5c074da29ee04f9", "setting-changed"},
    {RecordKind::kSettingsReset,  "4fc8e064c86f4d59aa8fb610f442be2b", "settings-reset"},
    {RecordKind::kDataFileErased, "956cae87d425469ab63a0d28a2161b6e", "data-file-erased"},
    {RecordKind::kClockSet,       "e0b75f8cce864f40ae896a689ad86c0a", "clock-set"},
    {RecordKind::kFileReplaced,   "9476df0a72824f3fbb2e655ac2e6767e", "file-replaced"},
    {RecordKind::kFileCreated,    "00915e805a1e483cb6226469947a0a39", "file-created"},
};
// clang-format on

// A file replaced may be anything, a first line of megabytes too.
constexpr size_t kLongestFirstLine = 200;

// syslog's priorities: a change is worth notice, one that failed a warning.
constexpr int kNotice = 5;
constexpr int kWarning = 4;

// A value as the message shows it: as it is, but in quotes where its ends
// would be lost (empty, or blanks at either end), and never a control
// character that a terminal showing the journal would obey.
std::string Shown(std::string_view cp437) {
  std::string value = EscapeControlCharacters(Utf8FromCp437(cp437));
  if (value.empty() || value.front() == ' ' || value.back() == ' ') return '"' + value + '"';
  return value;
}

// The path of `name` in the folder of the file at `path`, as the path
// writes that folder.
std::string PathBeside(const std::string& path, std::string_view name) {
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
         std::string(name);
}

std::string TwoDigits(int value) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string IsoMoment(const DateTime& when) {
  return std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" + TwoDigits(when.day) + " " +
         TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" + TwoDigits(when.second);
}

}  // namespace

JournalEntry StandingRecordFields(std::string_view program, const std::string& sudo_user) {
  JournalEntry fields = {{"SYSLOG_IDENTIFIER", std::string(program)}};
  if (!sudo_user.empty()) fields.push_back({kRequestedByField, sudo_user});
  return fields;
}

std::span<const RecordKindInfo> RecordKinds() { return kKinds; }

const RecordKindInfo& KindInfo(RecordKind kind) { return kKinds[static_cast<int>(kind)]; }

std::vector<SettingChange> ChangesBetween(const SettingsTable& before, const SettingsTable& after) {
  std::vector<SettingChange> changes;
  for (const SlotInfo& info : Slots()) {
    if (before[info.slot] != after[info.slot]) {
      changes.push_back({info.slot, before[info.slot], after[info.slot]});
    }
  }
  return changes;
}

void ChangeRecorder::Send(RecordKind kind, int priority, std::string message, JournalEntry fields) {
  // A reason given is part of what a person reads.
  if (!origin_.reason.empty()) message += " (" + EscapeControlCharacters(origin_.reason) + ")";
  JournalEntry entry = {
      {"MESSAGE_ID", std::string(KindInfo(kind).message_id)},
      {"MESSAGE", std::move(message)},
      {"PRIORITY", std::to_string(priority)},
      {kFileField, origin_.file},
  };
  entry.insert(entry.end(), std::make_move_iterator(fields.begin()),
               std::make_move_iterator(fields.end()));
  if (!origin_.reason.empty()) entry.push_back({kReasonField, origin_.reason});
  (void)journal_.Send(entry);
}

// One entry a setting rather than all in one: journal fields are found by
// value (journalctl KM_SETTING=tax-rate), and a field given many times in
// one entry would lose which old value goes with which new one.
void ChangeRecorder::SettingsChanged(const std::vector<SettingChange>& changes) {
  const std::string count = std::to_string(changes.size());
  for (const SettingChange& change : changes) {
    const std::string_view name = SlotAt(change.slot).name;
    Send(RecordKind::kSettingChanged, kNotice,
         std::string(name) + " changed from " + Shown(change.old_value) + " to " +
             Shown(change.new_value) + " in " + EscapeControlCharacters(origin_.file),
         {{kChangesField, count},
          {kSettingField, std::string(name)},
          {kSlotField, std::to_string(change.slot)},
          {kOldValueField, Utf8FromCp437(change.old_value)},
          {kNewValueField, Utf8FromCp437(change.new_value)}});
  }
}

void ChangeRecorder::SettingsReset() {
  Send(RecordKind::kSettingsReset, kNotice,
       "settings reset: " + EscapeControlCharacters(origin_.file) +
           " deleted, the factory defaults come back at the next start",
       {});
}

void ChangeRecorder::FileCreated() {
  Send(RecordKind::kFileCreated, kNotice,
       EscapeControlCharacters(origin_.file) + " created with the factory defaults", {});
}

void ChangeRecorder::FileReplaced(std::string_view first_line, std::string_view why) {
  Send(RecordKind::kFileReplaced, kNotice,
       EscapeControlCharacters(origin_.file) + ": " + std::string(why) +
           ", replaced by the factory defaults",
       {{kFirstLineField, Utf8FromCp437(first_line.substr(0, kLongestFirstLine))}});
}

void ChangeRecorder::DataFileErased(std::string_view name, bool erased, std::string_view problem) {
  const std::string path = PathBeside(origin_.file, name);
  const std::string shown = EscapeControlCharacters(path);
  JournalEntry fields = {{kDataFileField, path}, {kErasedField, erased ? "yes" : "no"}};
  if (erased) {
    Send(RecordKind::kDataFileErased, kNotice, shown + " erased", std::move(fields));
    return;
  }
  fields.push_back({kProblemField, std::string(problem)});
  Send(RecordKind::kDataFileErased, kWarning,
       shown + " not erased: " + EscapeControlCharacters(problem), std::move(fields));
}

void ChangeRecorder::ClockSet(const ClockRecord& clock) {
  const std::string before = IsoMoment(clock.before);
  const std::string asked = EscapeControlCharacters(clock.asked);
  const bool all = clock.date_set && clock.time_set;
  const bool none = !clock.date_set && !clock.time_set;
  const char* const set = all ? "yes" : none ? "no" : "partly";
  std::string message = std::string(all    ? "clock set from "
                                    : none ? "clock not set from "
                                           : "clock set only in part from ") +
                        before + " to " + asked;
  JournalEntry fields = {
      {kClockBeforeField, before}, {kClockAskedField, clock.asked}, {kClockSetField, set}};
  if (!clock.problem.empty()) {
    message += ": " + EscapeControlCharacters(clock.problem);
    fields.push_back({kProblemField, clock.problem});
  }
  Send(RecordKind::kClockSet, all ? kNotice : kWarning, std::move(message), std::move(fields));
}

}  // namespace km
