#pragma once
// The record both programs leave in the system journal of every change they
// save: who changed which setting of which file, when, from what to what;
// the reset, the data files erased, the clock set, and the settings file
// created or replaced by the factory defaults. Each kind of entry has a
// MESSAGE_ID of its own, which the journal's catalog
// (catalog/kmconfig.catalog) explains to `journalctl -x`. A journal that is
// not there, or does not take an entry, changes nothing else: the records
// are sent only after what they record is done, and nothing waits for them.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings_table.h"
#include "system/journal.h"
#include "system/system_clock.h"

namespace km {

enum class RecordKind {
  kSettingChanged,  // one entry for each setting a save changed
  kSettingsReset,   // the settings file deleted, so that the defaults come back
  kDataFileErased,  // a data file of the main program erased, or not
  kClockSet,        // the clock set, or why not
  kFileReplaced,    // a file that was no settings file replaced by the defaults
  kFileCreated,     // a settings file of the factory defaults made where none was
};

struct RecordKindInfo {
  RecordKind kind;
  std::string_view message_id;  // 128 bits as 32 hexadecimal digits
  std::string_view name;        // as kmcnf history --json names it
};

// Every kind, in the order of RecordKind.
std::span<const RecordKindInfo> RecordKinds();
const RecordKindInfo& KindInfo(RecordKind kind);

// The fields of the record. The journal's own (_UID, _COMM, ...) say who.
inline constexpr char kFileField[] = "KM_FILE";        // the settings file's resolved path
inline constexpr char kChangesField[] = "KM_CHANGES";  // settings the save changed
inline constexpr char kSettingField[] = "KM_SETTING";  // its name, as kmcnf names it
inline constexpr char kSlotField[] = "KM_SLOT";
inline constexpr char kOldValueField[] = "KM_OLD_VALUE";  // UTF-8, as kmcnf get shows it
inline constexpr char kNewValueField[] = "KM_NEW_VALUE";
inline constexpr char kReasonField[] = "KM_REASON";             // kmcnf --reason
inline constexpr char kRequestedByField[] = "KM_REQUESTED_BY";  // SUDO_USER: not trusted
inline constexpr char kDataFileField[] = "KM_DATA_FILE";
inline constexpr char kErasedField[] = "KM_ERASED";  // "yes" or "no"
inline constexpr char kProblemField[] = "KM_PROBLEM";
inline constexpr char kClockBeforeField[] = "KM_CLOCK_BEFORE";
inline constexpr char kClockAskedField[] = "KM_CLOCK_ASKED";
inline constexpr char kClockSetField[] = "KM_CLOCK_SET";    // "yes", "partly" or "no"
inline constexpr char kFirstLineField[] = "KM_FIRST_LINE";  // of the file replaced

// The fields every record a program sends carries, which its journal device
// puts in front of each (SystemJournal's standing fields): SYSLOG_IDENTIFIER
// `program`, and KM_REQUESTED_BY when `sudo_user` (SUDO_USER) names a user.
JournalEntry StandingRecordFields(std::string_view program, const std::string& sudo_user);

// Where the records of one run come from: the settings file they concern and
// the reason the run was given, if any.
struct RecordOrigin {
  std::string file = "KM.CNF";  // resolved absolute path (system/resolved_path.h)
  std::string reason;
};

struct SettingChange {
  int slot = 0;
  std::string old_value;  // code page 437
  std::string new_value;
};

// The settings whose values differ between `before` and `after`, slot order.
std::vector<SettingChange> ChangesBetween(const SettingsTable& before, const SettingsTable& after);

// What became of one setting of the clock, for its record.
struct ClockRecord {
  DateTime before;    // what the clock showed before
  std::string asked;  // the moment asked for, "2026-12-22 14:30:15" or as typed
  bool date_set = false;
  bool time_set = false;
  std::string problem;  // the operator's notice, when not all was set
};

// Sends the records of one run to the journal, each after what it records.
class ChangeRecorder {
 public:
  ChangeRecorder(Journal& journal, RecordOrigin origin)
      : journal_(journal), origin_(std::move(origin)) {}

  const RecordOrigin& Origin() const { return origin_; }
  void SetOrigin(RecordOrigin origin) { origin_ = std::move(origin); }

  // One entry a change; nothing when there is none.
  void SettingsChanged(const std::vector<SettingChange>& changes);
  void SettingsReset();
  void FileCreated();
  // `first_line`: what the file's first line held instead of the signature
  // (code page 437), of which the record keeps the first 200 bytes; `why`:
  // what the file was, "not a settings file" or "not readable".
  void FileReplaced(std::string_view first_line, std::string_view why = "not a settings file");
  // The data file `name` (in the settings file's folder): erased, or why not.
  void DataFileErased(std::string_view name, bool erased, std::string_view problem);
  void ClockSet(const ClockRecord& clock);

 private:
  void Send(RecordKind kind, int priority, std::string message, JournalEntry fields);

  Journal& journal_;
  RecordOrigin origin_;
};

}  // namespace km
