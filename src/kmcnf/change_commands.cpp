#include "kmcnf/change_commands.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "kmcnf/change_report.h"
#include "kmcnf/import_document.h"
#include "kmcnf/incoming_values.h"
#include "kmcnf/settings_document.h"
#include "settings/change_record.h"
#include "settings/slot_map.h"
#include "settings/slot_rules.h"
#include "system/file_location.h"
#include "system/resolved_path.h"
#include "text/cp437.h"

namespace km {

namespace {

// How long a change waits for another change of the same settings, which
// takes milliseconds, whatever --wait says: only kmconfig's run needs it.
constexpr int kWaitForAnotherChangeMilliseconds = 10000;

int WaitMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000));
}

// One change of the settings file by set, import or defaults: what it did
// or would do, and the steps each takes.
class Change {
 public:
  Change(const Invocation& invocation, const Options& options)
      : invocation_(invocation), options_(options) {
    report_.file = invocation.path;
    report_.dry_run = options.dry_run;
  }

  ChangeReport& Report() { return report_; }

  // Every decision about the file is made under the lock, which this takes,
  // and leftovers of a change cut short are removed then. A dry run changes
  // nothing and takes no lock, but looks at who holds it, and waits, as the
  // change would: held by kmconfig, it is refused as the change would be. A
  // file whose folder is not there is refused first, dry run or not: no
  // change makes a folder. False when refused.
  bool Begin();

  // Tells why the change was not made, and puts it into the report. The
  // `hint` of an option that would have helped is told, but is no part of
  // the report's message: a tool that reads the report has options of its
  // own.
  void Refuse(ChangeError error, const std::string& message, const std::string& hint = "");

  // The file that was there, no settings file (`why`, with its
  // `first_line`), is replaced whole.
  void Replace(const std::string& why, std::string_view first_line);

  // Writes the file's new bytes, the old file kept first with --backup, or
  // tells why not; once they stand, records the change in the journal.
  void Write(const std::string& bytes);

  // Ends the command: the report as JSON, or the change lines, on standard
  // output, and the exit status.
  int Finish() const;

 private:
  // Keeps the file that is there beside it (--backup), or tells why not.
  bool KeepOldFile();
  // Reports that nothing was written, and why.
  void NotWritten(const std::string& message);
  // The change as the journal keeps it, after it was written.
  void Record() const;

  const Invocation& invocation_;
  const Options& options_;
  ChangeReport report_;
  std::string replaced_why_;         // when replaced: what the file there was
  std::string replaced_first_line_;  // and its first line, for the record
};

bool Change::Begin() {
  const std::string& path = invocation_.path;
  const SettingsFiles::Place place =
      invocation_.place ? *invocation_.place : invocation_.files.PlaceOf(path);
  if (place == SettingsFiles::Place::kNoFolder) {
    Refuse(ChangeError::kFailed,
           path + ": no such folder " + Quoted(LexicalFolderOf(path)) + "; nothing written");
    return false;
  }
  // Waits for another change as long as one takes, for kmconfig's run as
  // long as --wait says.
  const int wait = WaitMilliseconds(options_.wait_seconds);
  const int wait_for_change = std::max(kWaitForAnotherChangeMilliseconds, wait);
  const SettingsLock::Waits waits = {wait_for_change, wait};
  std::string reason;
  const SettingsLock::Result lock = options_.dry_run ? invocation_.files.Probe(path, waits, reason)
                                                     : invocation_.files.Lock(path, waits, reason);
  switch (lock) {
    case SettingsLock::Result::kHeld:
      if (!options_.dry_run) invocation_.files.RemoveLeftovers(path);
      return true;
    case SettingsLock::Result::kEditing:
      Refuse(ChangeError::kHeld,
             path + ": kmconfig is editing these settings; nothing written" +
                 (wait > 0 ? " (waited in vain)" : ""),
             wait > 0 ? "" : " (--wait SECONDS waits for it)");
      return false;
    case SettingsLock::Result::kBusy:
      Refuse(ChangeError::kHeld, path + ": another change of these settings has not ended within " +
                                     std::to_string(wait_for_change / 1000) +
                                     " s; nothing written");
      return false;
    case SettingsLock::Result::kFailed:
      Refuse(ChangeError::kFailed,
             path + ": cannot lock the settings: " + reason + "; nothing written");
      return false;
  }
  return false;
}

void Change::Refuse(ChangeError error, const std::string& message, const std::string& hint) {
  invocation_.ToStderr(message + hint);
  report_.error = {error, message};
}

void Change::Replace(const std::string& why, std::string_view first_line) {
  report_.replaced = true;
  replaced_why_ = why;
  replaced_first_line_ = first_line;
}

void Change::Write(const std::string& bytes) {
  const std::string& path = invocation_.path;
  if (options_.backup && !report_.created && !KeepOldFile()) return;
  std::string reason;
  switch (invocation_.files.Replace(path, bytes, reason)) {
    case SettingsFiles::Writing::kWritten: Record(); return;
    case SettingsFiles::Writing::kNotWritten:
      NotWritten(path + ": not written: " + reason + "; the file is as it was");
      return;
    case SettingsFiles::Writing::kNotConfirmed:
      // The change stands, and is reported and recorded as made.
      Record();
      Refuse(ChangeError::kFailed,
             path + ": changed, but not yet safe from a power cut: its folder could not be " +
                 "put on disk: " + reason);
      return;
  }
}

bool Change::KeepOldFile() {
  const std::string& path = invocation_.path;
  std::string reason;
  if (invocation_.files.Backup(path, report_.backup_file, reason)) return true;
  report_.backup_file.clear();
  NotWritten(path + ": no backup made: " + reason + "; nothing written");
  return false;
}

void Change::NotWritten(const std::string& message) {
  report_.changed = false;
  report_.created = false;
  report_.replaced = false;
  report_.changes.clear();
  Refuse(ChangeError::kFailed, message);
}

void Change::Record() const {
  ChangeRecorder recorder(invocation_.journal, {ResolvedPath(invocation_.path), options_.reason});
  if (report_.created) recorder.FileCreated();
  if (report_.replaced) recorder.FileReplaced(replaced_first_line_, replaced_why_);
  recorder.SettingsChanged(report_.changes);
}

int Change::Finish() const {
  if (options_.json) {
    invocation_.out << ChangeReportJson(report_) << '\n';
  } else {
    if (!report_.backup_file.empty()) {
      invocation_.ToStdout(invocation_.path + ": the old file kept as " + report_.backup_file);
    }
    if (report_.replaced) {
      invocation_.ToStdout(invocation_.path + ": " + replaced_why_ +
                           (options_.dry_run ? "; it would be replaced" : "; replaced") +
                           " by the factory defaults");
    }
    for (const SettingChange& change : report_.changes) {
      invocation_.ToStdout(std::string(SlotAt(change.slot).name) + ": " +
                           invocation_.Shown(change.old_value) + " -> " +
                           invocation_.Shown(change.new_value));
    }
  }
  if (!report_.refused.empty() || report_.error) return kKmcnfFailed;
  return options_.exit_code && report_.changed ? kKmcnfChanged : kKmcnfDone;
}

// Applies the values all or nothing: every refusal told, otherwise the
// changes written (unless a dry run) and reported.
int ApplyAll(const Invocation& invocation, const Options& options,
             const std::vector<Incoming>& incoming) {
  Change change(invocation, options);
  ChangeReport& report = change.Report();
  // Every value through its setting's rules first: refusing needs no file.
  std::vector<GivenValue> given;
  for (const Incoming& value : incoming) {
    std::string problem = value.problem;
    if (problem.empty()) {
      const TakenValue taken = TakeValue(*value.slot, value.value);
      if (!taken.taken) problem = Utf8FromCp437(taken.refusal);
    }
    if (problem.empty()) {
      given.push_back({*value.slot, value.value});
      continue;
    }
    invocation.ToStderr("refused " + value.name + (value.given ? "=" + Quoted(*value.given) : "") +
                        ": " + problem);
    report.refused.emplace_back(value.name, problem);
  }
  if (!report.refused.empty()) return change.Finish();

  if (!change.Begin()) return change.Finish();
  LoadedSettings loaded = LoadSettings(invocation, invocation.path);
  SettingsDocument document;
  if (loaded.outcome == ReadOutcome::kRead) {
    TellMissingValues(invocation, invocation.path, loaded.document);
    document = std::move(loaded.document);
  } else if (loaded.outcome == ReadOutcome::kMissing && options.create) {
    document = FactoryDocument();
    report.created = true;
  } else if (ErrorOf(loaded.outcome) == ChangeError::kNotSettings && options.force) {
    // No settings file: nothing in it is kept, the values go into the
    // factory defaults.
    document = FactoryDocument();
    change.Replace("not a settings file", FirstLine(loaded.bytes));
  } else {
    // The option that would have helped, for the line on standard error.
    const ChangeError error = ErrorOf(loaded.outcome);
    std::string hint;
    if (error == ChangeError::kMissing) hint = " (--create starts one from the factory defaults)";
    if (error == ChangeError::kNotSettings) {
      hint = " (--force starts it afresh from the factory defaults)";
    }
    change.Refuse(error, loaded.message, hint);
    return change.Finish();
  }
  std::vector<RefusedValue> refusals;  // none: every value passed above
  ApplyValues(document, given, report.changes, refusals);
  report.changed = report.created || report.replaced || !report.changes.empty();
  if (!options.dry_run && report.changed) change.Write(DocumentBytes(document));
  return change.Finish();
}

}  // namespace

int Set(const Invocation& invocation, const Options& options) {
  if (options.pairs.empty()) return UsageError(invocation, "set takes NAME=VALUE, one or more");
  std::vector<Incoming> incoming;
  for (const std::string& pair : options.pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos)
      return UsageError(invocation, "set takes NAME=VALUE, not " + Quoted(pair));
    Incoming value;
    value.name = pair.substr(0, equals);
    value.given = pair.substr(equals + 1);
    value.slot = FindSlot(value.name);
    if (!value.slot) {
      value.problem = "no setting of that name (kmcnf names lists them)";
    } else {
      Convert(value, *value.given, invocation.raw);
    }
    incoming.push_back(std::move(value));
  }
  return ApplyAll(invocation, options, incoming);
}

int Import(const Invocation& invocation, const Options& options) {
  if (options.input.empty())
    return UsageError(invocation, "import takes a JSON file, or - for standard input");
  const std::string& input = options.input.front();
  Change change(invocation, options);
  std::string text;
  std::string why_not;
  if (!ReadDocument(invocation, input, text, why_not)) {
    change.Refuse(ChangeError::kFailed, why_not);
    return change.Finish();
  }
  std::vector<DocumentMember> members;
  std::string problem;
  if (text.find('\0') != std::string::npos) {
    problem = "holds a NUL byte, which no JSON text does";
  } else {
    (void)ReadImportDocument(text, members, problem);
  }
  if (!problem.empty()) {
    change.Refuse(ChangeError::kFailed, input + ": " + problem);
    return change.Finish();
  }
  return ApplyAll(invocation, options, IncomingMembers(members));
}

int Defaults(const Invocation& invocation, const Options& options) {
  Change change(invocation, options);
  ChangeReport& report = change.Report();
  if (!change.Begin()) return change.Finish();
  const SettingsDocument factory = FactoryDocument();
  const std::string factory_bytes = DocumentBytes(factory);
  const LoadedSettings loaded = LoadSettings(invocation, invocation.path);
  if (loaded.outcome == ReadOutcome::kMissing) {
    report.created = true;
  } else if (!options.force) {
    change.Refuse(ChangeError::kFailed, invocation.path + " exists; nothing written",
                  " (--force replaces it with the factory defaults)");
    return change.Finish();
  } else if (loaded.outcome == ReadOutcome::kRead) {
    report.changes = ChangesBetween(loaded.document.values, factory.values);
    // Already the factory defaults, byte for byte: the file stays as it is.
    if (loaded.bytes == factory_bytes) return change.Finish();
  } else {
    change.Replace(loaded.outcome == ReadOutcome::kFailed ? "not readable" : "not a settings file",
                   FirstLine(loaded.bytes));
  }
  // Whatever else bears the name is replaced as the file system allows: a
  // file that could not be read is, a folder or a FIFO is not.
  report.changed = true;
  if (!options.dry_run) change.Write(factory_bytes);
  return change.Finish();
}

}  // namespace km
