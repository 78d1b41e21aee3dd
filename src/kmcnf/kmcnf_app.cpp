#include "kmcnf/kmcnf_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>

#include "kmcnf/change_report.h"
#include "kmcnf/import_document.h"
#include "kmcnf/number_words.h"
#include "kmcnf/settings_document.h"
#include "kmcnf/value_text.h"
#include "platform/control_characters.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "settings/slot_rules.h"
#include "version.h"

namespace km {

namespace {

constexpr const char* kUsage =
    "usage: kmcnf [-f FILE] [--raw] COMMAND [ARGUMENTS]   (kmcnf --help for more)\n";

// The end of `kmcnf --help`.
std::string Footer() {
  return R"(Settings are named as `kmcnf names` lists them (category-1, customer-start,
tax-rate, ...) or by their slot number, 1 to )" +
         std::to_string(kSlotCount) + R"(. Values are UTF-8, kept in the
file in code page 437; --raw passes the file's bytes through as they are.
-f FILE and --raw may also follow the command.

set, import and defaults write the file crash-safely, keeping its owner, group
and mode. They wait up to 10 s for another change of the same settings, and
refuse while kmconfig edits them (--wait SECONDS waits for kmconfig too).

Exit status: 0 done; 1 a value refused, the file missing, unreadable or not a
settings file, held, problems found (check) or files that differ (diff);
2 a usage error; 3 with --exit-code, a change made (or with --dry-run, one
that would be).)";
}

// How long a change waits for another change of the same settings, which
// takes milliseconds, whatever --wait says: only kmconfig's run needs it.
constexpr int kWaitForAnotherChangeMilliseconds = 10000;

// One invocation of kmcnf, which every command works with: its streams, the
// settings files it reaches, and the file and the form of values that its
// command line chose (-f, --raw).
struct Invocation {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  SettingsFiles& files;
  std::string path = std::string(kSettingsFileName);
  bool raw = false;
};

// The command line's options and arguments.
struct Options {
  bool json = false;
  bool dry_run = false;
  bool force = false;
  bool create = false;
  bool exit_code = false;
  bool non_default = false;
  double wait_seconds = 0;
  // The arguments of get, set, import and diff. Lists, so that a missing one
  // is told in kmcnf's words rather than CLI11's.
  std::vector<std::string> setting;
  std::vector<std::string> pairs;
  std::vector<std::string> input;
  std::vector<std::string> other;
};

int WaitMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000));
}

// One diagnostic line on standard error. Whatever a user, a file or a JSON
// document put into it is shown, never obeyed, by the terminal.
void Tell(Invocation& invocation, const std::string& message) {
  invocation.err << "kmcnf: " << EscapeControlCharacters(message) << '\n';
}

int Usage(Invocation& invocation, const std::string& message) {
  Tell(invocation, message);
  invocation.err << kUsage;
  return kKmcnfUsage;
}

// A value quoted in a message: its start, when it is long.
std::string Quoted(std::string_view value) { return "'" + Excerpt(value) + "'"; }

// A value from the file, as this invocation shows it (UTF-8, or --raw's bytes).
std::string Shown(const Invocation& invocation, std::string_view cp437) {
  return invocation.raw ? std::string(cp437) : Utf8FromCp437(cp437);
}

// A line of output that is not a value by itself (a change, a difference, a
// problem found): shown on the terminal, never obeyed by it.
void Say(Invocation& invocation, const std::string& line) {
  invocation.out << EscapeControlCharacters(line) << '\n';
}

// --- Reading a settings file ---------------------------------------------

enum class Loaded { kLoaded, kMissing, kNotSettings, kFailed };

// Reads the settings file at `path` as far as a settings file goes. Anything
// but kLoaded comes with its message in `message` ("PATH: why").
Loaded LoadSettings(Invocation& invocation, const std::string& path, SettingsDocument& document,
                    std::string& message) {
  std::string bytes;
  std::string reason;
  switch (invocation.files.Read(path, bytes, reason)) {
    case SettingsFiles::Reading::kMissing:
      message = path + ": no such file";
      return Loaded::kMissing;
    case SettingsFiles::Reading::kFailed:
      message = path + ": cannot be read: " + reason;
      return Loaded::kFailed;
    case SettingsFiles::Reading::kTooLarge:
      message = path + ": not a settings file: its " + CardinalWords(kSettingsLineCount) +
                " lines do not end within 1 MiB; left as it is";
      return Loaded::kNotSettings;
    case SettingsFiles::Reading::kRead: break;
  }
  document = ReadSettingsDocument(bytes);
  if (!document.signed_right) {
    message = path + ": not a settings file: its first line is not \"" + std::string(kSignature) +
              "\"; left as it is";
    return Loaded::kNotSettings;
  }
  if (document.missing_values > 0) {
    Tell(invocation, path + ": " + std::to_string(document.missing_values) +
                         " settings missing; their factory defaults stand in");
  }
  return Loaded::kLoaded;
}

// Reads a settings file that must be there and signed, telling why not.
bool ReadSigned(Invocation& invocation, const std::string& path, SettingsDocument& document,
                std::string_view missing_hint) {
  std::string message;
  const Loaded loaded = LoadSettings(invocation, path, document, message);
  if (loaded == Loaded::kMissing) message += missing_hint;
  if (loaded != Loaded::kLoaded) Tell(invocation, message);
  return loaded == Loaded::kLoaded;
}

// The hint for the invocation's own settings file, which kmcnf can make.
constexpr std::string_view kMakeOne = " (kmcnf defaults writes one)";

SettingsDocument FactoryDocument() {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  return ReadSettingsDocument(FormatSettings(table));
}

// --- The commands that only read -------------------------------------------

int Names(Invocation& invocation, const Options& /*options*/) {
  for (const SlotInfo& info : Slots()) {
    invocation.out << info.slot << '\t' << info.name << '\t' << info.meaning << '\t'
                   << FormText(info.form) << '\n';
  }
  return kKmcnfDone;
}

int Show(Invocation& invocation, const Options& options) {
  SettingsDocument document;
  if (!ReadSigned(invocation, invocation.path, document, kMakeOne)) return kKmcnfFailed;
  const auto shown = [&](const SlotInfo& info) {
    return !options.non_default || document.values[info.slot] != info.factory_default;
  };
  if (options.json) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const SlotInfo& info : Slots()) {
      if (shown(info)) object[info.name] = Utf8FromCp437(document.values[info.slot]);
    }
    invocation.out << object.dump(2) << '\n';
    return kKmcnfDone;
  }
  for (const SlotInfo& info : Slots()) {
    if (shown(info))
      invocation.out << info.name << " = " << Shown(invocation, document.values[info.slot]) << '\n';
  }
  return kKmcnfDone;
}

int Get(Invocation& invocation, const Options& options) {
  if (options.setting.empty()) return Usage(invocation, "get takes a setting's name or slot");
  const std::string& name = options.setting.front();
  const std::optional<int> slot = FindSlot(name);
  if (!slot) {
    Tell(invocation, "no setting named " + Quoted(name) + " (kmcnf names lists them)");
    return kKmcnfFailed;
  }
  SettingsDocument document;
  if (!ReadSigned(invocation, invocation.path, document, kMakeOne)) return kKmcnfFailed;
  invocation.out << Shown(invocation, document.values[*slot]) << '\n';
  return kKmcnfDone;
}

int Check(Invocation& invocation, const Options& /*options*/) {
  std::string bytes;
  std::string reason;
  switch (invocation.files.Read(invocation.path, bytes, reason)) {
    case SettingsFiles::Reading::kMissing:
      Tell(invocation, invocation.path + ": no such file");
      return kKmcnfFailed;
    case SettingsFiles::Reading::kFailed:
      Tell(invocation, invocation.path + ": cannot be read: " + reason);
      return kKmcnfFailed;
    case SettingsFiles::Reading::kTooLarge:
      Say(invocation, invocation.path + ": its " + CardinalWords(kSettingsLineCount) +
                          " lines do not end within 1 MiB: no settings file is so large");
      return kKmcnfFailed;
    case SettingsFiles::Reading::kRead: break;
  }
  const std::vector<FileProblem> problems = CheckSettingsFile(bytes);
  for (const FileProblem& problem : problems) {
    std::string line = invocation.path;
    if (problem.line > 0) line += ':' + std::to_string(problem.line);
    line += ": ";
    if (problem.slot > 0) {
      line += "slot " + std::to_string(problem.slot) + " " +
              std::string(SlotAt(problem.slot).name) + ": ";
    }
    Say(invocation, line + Utf8FromCp437(problem.text));
  }
  return problems.empty() ? kKmcnfDone : kKmcnfFailed;
}

int Diff(Invocation& invocation, const Options& options) {
  if (options.other.empty()) return Usage(invocation, "diff takes the other settings file");
  // As diff(1): 0 alike, 1 different, 2 when the files cannot be compared.
  constexpr int kTrouble = 2;
  SettingsDocument mine;
  SettingsDocument other;
  // The other file is not this invocation's to make: no hint for it.
  if (!ReadSigned(invocation, invocation.path, mine, kMakeOne) ||
      !ReadSigned(invocation, options.other.front(), other, "")) {
    return kTrouble;
  }
  bool differ = false;
  for (const SlotInfo& info : Slots()) {
    if (mine.values[info.slot] == other.values[info.slot]) continue;
    differ = true;
    Say(invocation, std::string(info.name) + ": " + Shown(invocation, mine.values[info.slot]) +
                        " -> " + Shown(invocation, other.values[info.slot]));
  }
  return differ ? kKmcnfFailed : kKmcnfDone;
}

// --- The commands that change ----------------------------------------------

// Ends a change command: the report as JSON, or the change lines, on
// standard output, and the exit status.
int Finish(Invocation& invocation, const Options& options, const ChangeReport& report) {
  if (options.json) {
    invocation.out << ChangeReportJson(report) << '\n';
  } else {
    for (const ValueChange& change : report.changes) {
      Say(invocation, std::string(SlotAt(change.slot).name) + ": " +
                          Shown(invocation, change.old_value) + " -> " +
                          Shown(invocation, change.new_value));
    }
  }
  if (!report.refused.empty() || report.error) return kKmcnfFailed;
  return options.exit_code && report.changed ? kKmcnfChanged : kKmcnfDone;
}

// Tells why the change was not made, and puts it into the report.
void Refuse(Invocation& invocation, ChangeReport& report, ChangeError error,
            const std::string& message) {
  Tell(invocation, message);
  report.error = {error, message};
}

// Takes the settings lock for a change: waits for another change as long as
// one takes, for kmconfig's run as long as --wait says.
bool Lock(Invocation& invocation, const Options& options, ChangeReport& report) {
  const int wait = WaitMilliseconds(options.wait_seconds);
  const int wait_for_change = std::max(kWaitForAnotherChangeMilliseconds, wait);
  std::string reason;
  switch (invocation.files.Lock(invocation.path, {wait_for_change, wait}, reason)) {
    case SettingsLock::Result::kHeld: return true;
    case SettingsLock::Result::kEditing:
      Refuse(invocation, report, ChangeError::kHeld,
             invocation.path + ": kmconfig is editing these settings; nothing written" +
                 (wait > 0 ? " (waited in vain)" : " (--wait SECONDS waits for it)"));
      return false;
    case SettingsLock::Result::kBusy:
      Refuse(invocation, report, ChangeError::kHeld,
             invocation.path + ": another change of these settings has not ended within " +
                 std::to_string(wait_for_change / 1000) + " s; nothing written");
      return false;
    case SettingsLock::Result::kFailed:
      Refuse(invocation, report, ChangeError::kFailed,
             invocation.path + ": cannot lock the settings: " + reason + "; nothing written");
      return false;
  }
  return false;
}

// Writes the file's new bytes, or tells why not.
void Write(Invocation& invocation, ChangeReport& report, const std::string& bytes) {
  std::string reason;
  switch (invocation.files.Replace(invocation.path, bytes, reason)) {
    case SettingsFiles::Writing::kWritten: return;
    case SettingsFiles::Writing::kNotWritten:
      report.changed = false;
      report.created = false;
      report.changes.clear();
      Refuse(invocation, report, ChangeError::kFailed,
             invocation.path + ": not written: " + reason + "; the file is as it was");
      return;
    case SettingsFiles::Writing::kNotConfirmed:
      // The change stands, and is reported as made.
      Refuse(invocation, report, ChangeError::kFailed,
             invocation.path +
                 ": changed, but not yet safe from a power cut: its folder could not be " +
                 "put on disk: " + reason);
      return;
  }
}

// A value as it came in, before the settings' rules.
struct Incoming {
  std::string name;                  // as given
  std::optional<std::string> given;  // as given, for messages; none for an array and the like
  std::optional<int> slot;
  std::string value;    // code page 437
  std::string problem;  // why it is refused before the rules are asked
};

// A value typed on the command line or read from JSON, in code page 437.
void Convert(Incoming& incoming, const std::string& text, bool raw) {
  if (raw) {
    incoming.value = text;
  } else if (!Cp437FromUtf8(text, incoming.value, incoming.problem)) {
    incoming.value.clear();
  }
}

// Applies the values all or nothing: every refusal told, otherwise the
// changes written (unless a dry run) and reported.
int ApplyAll(Invocation& invocation, const Options& options,
             const std::vector<Incoming>& incoming) {
  ChangeReport report;
  report.file = invocation.path;
  report.dry_run = options.dry_run;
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
    Tell(invocation, "refused " + value.name + (value.given ? "=" + Quoted(*value.given) : "") +
                         ": " + problem);
    report.refused.emplace_back(value.name, problem);
  }
  if (!report.refused.empty()) return Finish(invocation, options, report);

  // Every decision about the file is made under the lock; a dry run changes
  // nothing and takes none.
  if (!options.dry_run) {
    if (!Lock(invocation, options, report)) return Finish(invocation, options, report);
    invocation.files.RemoveLeftovers(invocation.path);
  }
  SettingsDocument document;
  std::string message;
  switch (LoadSettings(invocation, invocation.path, document, message)) {
    case Loaded::kLoaded: break;
    case Loaded::kMissing:
      if (options.create) {
        document = FactoryDocument();
        report.created = true;
        break;
      }
      Refuse(invocation, report, ChangeError::kMissing,
             message + " (--create starts one from the factory defaults)");
      return Finish(invocation, options, report);
    case Loaded::kNotSettings:
      Refuse(invocation, report, ChangeError::kNotSettings, message);
      return Finish(invocation, options, report);
    case Loaded::kFailed:
      Refuse(invocation, report, ChangeError::kFailed, message);
      return Finish(invocation, options, report);
  }
  std::vector<RefusedValue> refusals;  // none: every value passed above
  ApplyValues(document, given, report.changes, refusals);
  report.changed = report.created || !report.changes.empty();
  if (!options.dry_run && report.changed) Write(invocation, report, DocumentBytes(document));
  return Finish(invocation, options, report);
}

int Set(Invocation& invocation, const Options& options) {
  if (options.pairs.empty()) return Usage(invocation, "set takes NAME=VALUE, one or more");
  std::vector<Incoming> incoming;
  for (const std::string& pair : options.pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos)
      return Usage(invocation, "set takes NAME=VALUE, not " + Quoted(pair));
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

// A member's value as its setting takes it: strings as they are, numbers as
// written, true and false as YES and NO where the setting is a yes/no one.
void TakeMember(Incoming& incoming, const DocumentMember& member) {
  switch (member.kind) {
    case JsonKind::kString:
      if (member.text.find('\0') != std::string::npos) {
        incoming.problem = "holds a NUL character (\\u0000)";
        return;
      }
      // JSON is UTF-8 whatever --raw says.
      Convert(incoming, member.text, /*raw=*/false);
      return;
    case JsonKind::kNumber: incoming.value = member.text; return;
    case JsonKind::kBoolean:
      if (SlotAt(*incoming.slot).form != SlotForm::kYesNo) {
        incoming.problem = "a JSON boolean, which only the YES or NO settings take";
        return;
      }
      incoming.value = member.text == "true" ? "YES" : "NO";
      return;
    case JsonKind::kNull: incoming.problem = "a JSON null, which no setting takes"; return;
    case JsonKind::kArray: incoming.problem = "a JSON array, which no setting takes"; return;
    case JsonKind::kObject: incoming.problem = "a JSON object, which no setting takes"; return;
  }
}

// Reads the document to import, telling why it cannot be read.
bool ReadDocument(Invocation& invocation, const std::string& input, std::string& text,
                  ChangeReport& report) {
  std::string reason;
  SettingsFiles::Reading reading = SettingsFiles::Reading::kRead;
  if (input == "-") {
    // No more than the largest document, and one byte to tell it is larger.
    text.assign(kLargestDocument + 1, '\0');
    invocation.in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(invocation.in.gcount()));
    if (text.size() > kLargestDocument) reading = SettingsFiles::Reading::kTooLarge;
  } else {
    reading = invocation.files.ReadDocument(input, text, reason);
  }
  switch (reading) {
    case SettingsFiles::Reading::kRead: return true;
    case SettingsFiles::Reading::kMissing:
      Refuse(invocation, report, ChangeError::kFailed, input + ": no such file");
      return false;
    case SettingsFiles::Reading::kFailed:
      Refuse(invocation, report, ChangeError::kFailed, input + ": cannot be read: " + reason);
      return false;
    case SettingsFiles::Reading::kTooLarge:
      Refuse(invocation, report, ChangeError::kFailed,
             input + ": larger than 1 MiB, more than any settings document; not read further");
      return false;
  }
  return false;
}

int Import(Invocation& invocation, const Options& options) {
  if (options.input.empty())
    return Usage(invocation, "import takes a JSON file, or - for standard input");
  const std::string& input = options.input.front();
  ChangeReport report;
  report.file = invocation.path;
  report.dry_run = options.dry_run;
  std::string text;
  if (!ReadDocument(invocation, input, text, report)) return Finish(invocation, options, report);
  std::vector<DocumentMember> members;
  std::string problem;
  if (text.find('\0') != std::string::npos) {
    problem = "holds a NUL byte, which no JSON text does";
  } else {
    (void)ReadImportDocument(text, members, problem);
  }
  if (!problem.empty()) {
    Refuse(invocation, report, ChangeError::kFailed, input + ": " + problem);
    return Finish(invocation, options, report);
  }

  std::vector<Incoming> incoming;
  std::set<std::string> names;
  std::map<int, std::string> named_slots;  // the name each slot was first given by
  for (const DocumentMember& member : members) {
    Incoming value;
    value.name = member.name;
    if (member.kind == JsonKind::kString || member.kind == JsonKind::kNumber ||
        member.kind == JsonKind::kBoolean) {
      value.given = member.text;
    }
    value.slot = FindSlot(member.name);
    const bool repeated = !names.insert(member.name).second;
    if (member.name.find('\0') != std::string::npos) {
      value.problem = "a name holding a NUL character (\\u0000)";
    } else if (repeated) {
      value.problem = "given twice";
    } else if (!value.slot) {
      value.problem = "no setting of that name (kmcnf names lists them)";
    } else if (const auto first = named_slots.find(*value.slot); first != named_slots.end()) {
      value.problem = "the same setting as " + first->second + ", given too";
    } else {
      named_slots.emplace(*value.slot, member.name);
      TakeMember(value, member);
    }
    incoming.push_back(std::move(value));
  }
  return ApplyAll(invocation, options, incoming);
}

int Defaults(Invocation& invocation, const Options& options) {
  ChangeReport report;
  report.file = invocation.path;
  report.dry_run = options.dry_run;
  if (!options.dry_run) {
    if (!Lock(invocation, options, report)) return Finish(invocation, options, report);
    invocation.files.RemoveLeftovers(invocation.path);
  }
  const SettingsDocument factory = FactoryDocument();
  const std::string factory_bytes = DocumentBytes(factory);
  std::string bytes;
  std::string reason;
  const SettingsFiles::Reading reading = invocation.files.Read(invocation.path, bytes, reason);
  if (reading == SettingsFiles::Reading::kMissing) {
    report.created = true;
  } else if (!options.force) {
    Refuse(invocation, report, ChangeError::kFailed,
           invocation.path + " exists; --force replaces it with the factory defaults");
    return Finish(invocation, options, report);
  } else if (reading == SettingsFiles::Reading::kRead) {
    const SettingsDocument document = ReadSettingsDocument(bytes);
    if (document.signed_right) {
      for (const SlotInfo& info : Slots()) {
        if (document.values[info.slot] == factory.values[info.slot]) continue;
        report.changes.push_back(
            {info.slot, document.values[info.slot], factory.values[info.slot]});
      }
    }
    // Already the factory defaults, byte for byte: the file stays as it is.
    if (bytes == factory_bytes) return Finish(invocation, options, report);
  }
  // Whatever else bears the name is replaced as the file system allows: a
  // file that could not be read is, a folder or a FIFO is not.
  report.changed = true;
  if (!options.dry_run) Write(invocation, report, factory_bytes);
  return Finish(invocation, options, report);
}

// --- The command line --------------------------------------------------------

void AddWait(CLI::App& command, Options& options) {
  command
      .add_option("--wait", options.wait_seconds,
                  "While kmconfig edits the settings, wait up to this long for it")
      ->type_name("SECONDS")
      ->check([](const std::string& text) {
        return CLI::NonNegativeNumber(text).empty()
                   ? std::string()
                   : "a number of seconds, not '" + EscapeControlCharacters(text) + "'";
      });
}

void AddChangeOptions(CLI::App& command, Options& options) {
  command.add_flag("--dry-run", options.dry_run, "Report what would change and write nothing");
  command.add_flag("--json", options.json, "Report on standard output as one JSON object");
  command.add_flag("--exit-code", options.exit_code,
                   "Exit with 3 when something changed (with --dry-run: would change)");
  AddWait(command, options);
}

// What each command takes beside -f and --raw, in the order its --help
// lists them.
void NoOptions(CLI::App& /*command*/, Options& /*options*/) {}

void ShowOptions(CLI::App& show, Options& options) {
  show.add_flag("--json", options.json, "One JSON object of names and values instead");
  show.add_flag("--non-default", options.non_default,
                "Only the settings that differ from the factory defaults");
}

void GetOptions(CLI::App& get, Options& options) {
  get.add_option("setting", options.setting, "Its name or slot number")
      ->type_name("NAME|SLOT")
      ->expected(1);
}

void SetOptions(CLI::App& set, Options& options) {
  set.add_option("changes", options.pairs, "The settings and their new values")
      ->type_name("NAME=VALUE");
  AddChangeOptions(set, options);
  set.add_flag("--create", options.create, "Take a missing file as the factory defaults");
}

void ImportOptions(CLI::App& import, Options& options) {
  import.add_option("json", options.input, "The JSON file, - for standard input")
      ->type_name("FILE.json")
      ->expected(1);
  AddChangeOptions(import, options);
  import.add_flag("--create", options.create, "Take a missing file as the factory defaults");
}

void DiffOptions(CLI::App& diff, Options& options) {
  diff.add_option("other", options.other, "The other settings file")
      ->type_name("OTHER")
      ->expected(1);
}

void DefaultsOptions(CLI::App& defaults, Options& options) {
  defaults.add_flag("--force", options.force, "Replace a file that is there");
  AddChangeOptions(defaults, options);
}

struct Command {
  const char* name;
  const char* help;
  void (*add_options)(CLI::App& command, Options& options);
  int (*procedure)(Invocation& invocation, const Options& options);
};

// kmcnf's commands, in the order --help lists them.
constexpr Command kCommandTable[] = {
    {"names", "List every setting: slot, name, meaning, form", NoOptions, Names},
    {"show", "Show every setting as name = value", ShowOptions, Show},
    {"get", "Print one setting's value", GetOptions, Get},
    {"set", "Change settings, all or nothing", SetOptions, Set},
    {"import", "Change settings from a JSON object, all or nothing", ImportOptions, Import},
    {"check", "Check the file's form and every value", NoOptions, Check},
    {"diff", "List the settings whose values differ from OTHER's", DiffOptions, Diff},
    {"defaults", "Write a file of the factory defaults", DefaultsOptions, Defaults},
};

// "names, show, ...": the commands for a message.
std::string CommandList() {
  std::string list;
  for (const Command& command : kCommandTable) {
    if (!list.empty()) list += ", ";
    list += command.name;
  }
  return list;
}

// What a parse error says, in kmcnf's words: CLI11's speak of
// subcommands, of "pairs" and of what "is required".
std::string ParseErrorText(const CLI::ParseError& error, CLI::App& app) {
  std::string text = error.what();
  const std::vector<CLI::App*> commands = app.get_subcommands();
  // What a command does not take falls through to kmcnf itself.
  std::vector<std::string> left = app.remaining();
  for (CLI::App* command : commands) {
    if (left.empty()) left = command->remaining();
  }
  if (!left.empty()) {
    if (commands.empty()) return "no command " + Quoted(left.front()) + " (" + CommandList() + ")";
    const std::string& name = commands.front()->get_name();
    if (left.front().starts_with('-')) {
      return "unknown option " + Quoted(left.front()) + " (kmcnf " + name + " --help lists them)";
    }
    return name + " takes no " + Quoted(left.front()) + " (kmcnf " + name +
           " --help says what it takes)";
  }
  if (commands.empty()) return "a command is needed: " + CommandList();
  // "--file: 1 required FILE missing", "setting: ...": an option without its
  // value, or an argument given twice.
  const size_t colon = text.find(": ");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && colon != std::string::npos) {
    const std::string name = text.substr(0, colon);
    if (name.starts_with('-')) return name + " needs a value";
    const CLI::Option* argument = commands.front()->get_option_no_throw(name);
    return commands.front()->get_name() + " takes one " +
           (argument != nullptr ? argument->get_type_name() : name) + ", not more";
  }
  return text;
}

}  // namespace

int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files) {
  Invocation invocation{in, out, err, files};
  Options options;
  CLI::App app{"kmcnf - read, check and change the KOVA-MAXI settings file from scripts", "kmcnf"};
  app.footer(Footer());
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
  app.get_formatter()->label("Positionals", "Arguments");
  app.set_version_flag("--version",
                       std::string("kmcnf ") + kProgramVersion + " (KOVA-MAXI 2.8 settings)");
  app.add_option("-f,--file", invocation.path, "The settings file (default: KM.CNF here)")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--raw", invocation.raw, "Values as the file's code page 437 bytes, not UTF-8");
  app.require_subcommand(1);
  // -f and --raw after the command too: the commands hand them on.
  app.fallthrough();

  std::vector<CLI::App*> commands;
  for (const Command& command : kCommandTable) {
    CLI::App* added = app.add_subcommand(command.name, command.help);
    added->group("Commands");
    command.add_options(*added, options);
    commands.push_back(added);
  }

  std::vector<const char*> argv = {"kmcnf"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    return Usage(invocation, ParseErrorText(e, app));
  }

  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i]->parsed()) return kCommandTable[i].procedure(invocation, options);
  }
  return Usage(invocation, "a command is needed: " + CommandList());
}

}  // namespace km
