#include "kmcnf/kmcnf_app.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "kmcnf/settings_document.h"
#include "kmcnf/value_text.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "version.h"

namespace km {

namespace {

constexpr const char* kUsage =
    "usage: kmcnf [-f FILE] [--raw] COMMAND [ARGUMENTS]   (kmcnf --help for more)\n";

constexpr const char* kFooter =
    R"(Settings are named as `kmcnf names` lists them (category-1, customer-start,
tax-rate, ...) or by their slot number, 1 to 59. Values are UTF-8, kept in the
file in code page 437; --raw passes the file's bytes through as they are.
set, import and defaults refuse while kmconfig edits the settings in that
folder (--wait SECONDS waits for it) and write the file crash-safely.

Exit status: 0 done; 1 a value refused, the file missing, unreadable or not a
settings file, locked, problems found (check) or files that differ (diff);
2 a usage error.)";

// What every command works with.
struct Run {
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
  double wait_seconds = 0;
  std::string setting;
  std::vector<std::string> pairs;
  std::string input;
  std::string other;
};

int WaitMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000));
}

// A value from the file, as the run shows it.
std::string Shown(const Run& run, std::string_view cp437) {
  return run.raw ? std::string(cp437) : Utf8FromCp437(cp437);
}

// Reads a whole file that must be there; false (with the reason told)
// otherwise. `missing` is added to the message for a file that is not there.
bool ReadWhole(Run& run, const std::string& path, std::string& bytes,
               std::string_view missing = "") {
  std::string reason;
  switch (run.files.Read(path, bytes, reason)) {
    case SettingsFiles::Reading::kMissing:
      run.err << "kmcnf: " << path << ": no such file" << missing << "\n";
      return false;
    case SettingsFiles::Reading::kFailed:
      run.err << "kmcnf: " << path << ": cannot be read: " << reason << "\n";
      return false;
    case SettingsFiles::Reading::kRead: return true;
  }
  return false;
}

// Reads a settings file that must be there and signed; false (with the
// reason told) otherwise. Nothing is ever written on the way.
bool ReadSigned(Run& run, const std::string& path, SettingsDocument& document) {
  std::string bytes;
  if (!ReadWhole(run, path, bytes, " (kmcnf defaults writes one)")) return false;
  document = ReadSettingsDocument(bytes);
  if (!document.signed_right) {
    run.err << "kmcnf: " << path << ": not a settings file: its first line is not \"" << kSignature
            << "\"; left as it is\n";
    return false;
  }
  if (document.missing_values > 0) {
    run.err << "kmcnf: " << path << ": " << document.missing_values
            << " settings missing; their factory defaults stand in\n";
  }
  return true;
}

// Takes the settings lock for a change; false (with the reason told) when
// kmconfig or another change holds it.
bool Lock(Run& run, double wait_seconds) {
  std::string reason;
  switch (run.files.Lock(run.path, WaitMilliseconds(wait_seconds), reason)) {
    case SettingsLock::Result::kHeld: return true;
    case SettingsLock::Result::kBusy:
    case SettingsLock::Result::kEditing:
      run.err << "kmcnf: " << run.path << ": kmconfig is editing these settings; nothing written"
              << (wait_seconds > 0 ? " (waited in vain)" : " (--wait SECONDS waits for it)")
              << "\n";
      return false;
    case SettingsLock::Result::kFailed:
      run.err << "kmcnf: " << run.path << ": cannot lock the settings: " << reason << "\n";
      return false;
  }
  return false;
}

std::optional<int> SlotOrUsage(Run& run, const std::string& name) {
  const std::optional<int> slot = FindSlot(name);
  if (!slot)
    run.err << "kmcnf: no setting named '" << name << "' (kmcnf names lists them)\n" << kUsage;
  return slot;
}

int Names(Run& run) {
  for (const SlotInfo& info : Slots()) {
    run.out << info.slot << '\t' << info.name << '\t' << info.meaning << '\t' << FormText(info.form)
            << '\n';
  }
  return kKmcnfDone;
}

int Show(Run& run, const Options& options) {
  SettingsDocument document;
  if (!ReadSigned(run, run.path, document)) return kKmcnfFailed;
  if (options.json) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const SlotInfo& info : Slots())
      object[info.name] = Utf8FromCp437(document.values[info.slot]);
    run.out << object.dump(2) << '\n';
    return kKmcnfDone;
  }
  for (const SlotInfo& info : Slots()) {
    run.out << info.name << " = " << Shown(run, document.values[info.slot]) << '\n';
  }
  return kKmcnfDone;
}

int Get(Run& run, const Options& options) {
  const std::optional<int> slot = SlotOrUsage(run, options.setting);
  if (!slot) return kKmcnfUsage;
  SettingsDocument document;
  if (!ReadSigned(run, run.path, document)) return kKmcnfFailed;
  run.out << Shown(run, document.values[*slot]) << '\n';
  return kKmcnfDone;
}

// A value as it came in, before the settings' rules; `value` is empty when
// it could not even be turned into code page 437 (`problem` says why).
struct Incoming {
  int slot = 0;
  std::string given;  // as typed, for messages
  std::string value;  // code page 437
  std::string problem;
};

// Applies the values all or nothing: every refusal told, otherwise the
// changes written (unless `dry_run`) and listed.
int ApplyAll(Run& run, const std::vector<Incoming>& incoming, const Options& options) {
  std::vector<GivenValue> given;
  bool refused = false;
  for (const Incoming& value : incoming) {
    if (!value.problem.empty()) {
      run.err << "kmcnf: refused " << SlotAt(value.slot).name << "='" << value.given
              << "': " << value.problem << "\n";
      refused = true;
      continue;
    }
    given.push_back({value.slot, value.value});
  }
  if (refused) return kKmcnfFailed;
  if (!options.dry_run && !Lock(run, options.wait_seconds)) return kKmcnfFailed;
  SettingsDocument document;
  if (!ReadSigned(run, run.path, document)) return kKmcnfFailed;
  std::vector<ValueChange> changes;
  std::vector<RefusedValue> refusals;
  ApplyValues(document, given, changes, refusals);
  for (const RefusedValue& refusal : refusals) {
    run.err << "kmcnf: refused " << SlotAt(refusal.slot).name << "='" << Shown(run, refusal.value)
            << "': " << Utf8FromCp437(refusal.reason) << "\n";
  }
  if (!refusals.empty()) return kKmcnfFailed;
  if (!options.dry_run && !changes.empty()) {
    std::string reason;
    if (!run.files.Replace(run.path, DocumentBytes(document), reason)) {
      run.err << "kmcnf: " << run.path << ": not saved: " << reason << "\n";
      return kKmcnfFailed;
    }
  }
  for (const ValueChange& change : changes) {
    run.out << SlotAt(change.slot).name << ": " << Shown(run, change.old_value) << " -> "
            << Shown(run, change.new_value) << '\n';
  }
  return kKmcnfDone;
}

// A value typed on the command line or read from JSON, in code page 437.
Incoming Convert(int slot, const std::string& text, bool raw) {
  Incoming incoming{slot, text, {}, {}};
  if (raw) {
    incoming.value = text;
  } else if (!Cp437FromUtf8(text, incoming.value, incoming.problem)) {
    incoming.value.clear();
  }
  return incoming;
}

int Set(Run& run, const Options& options) {
  std::vector<Incoming> incoming;
  for (const std::string& pair : options.pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      run.err << "kmcnf: set takes NAME=VALUE, not '" << pair << "'\n" << kUsage;
      return kKmcnfUsage;
    }
    const std::optional<int> slot = SlotOrUsage(run, pair.substr(0, equals));
    if (!slot) return kKmcnfUsage;
    incoming.push_back(Convert(*slot, pair.substr(equals + 1), run.raw));
  }
  return ApplyAll(run, incoming, options);
}

int Import(Run& run, const Options& options) {
  std::string text;
  if (options.input == "-") {
    text.assign(std::istreambuf_iterator<char>(run.in), std::istreambuf_iterator<char>());
  } else if (!ReadWhole(run, options.input, text)) {
    return kKmcnfFailed;
  }
  const nlohmann::json object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded() || !object.is_object()) {
    run.err << "kmcnf: " << options.input << ": not a JSON object of setting names and values\n";
    return kKmcnfFailed;
  }
  std::vector<Incoming> incoming;
  bool refused = false;
  for (const auto& [name, value] : object.items()) {
    const std::optional<int> slot = FindSlot(name);
    if (!slot) {
      run.err << "kmcnf: refused '" << name << "': no setting of that name\n";
      refused = true;
    } else if (!value.is_string()) {
      run.err << "kmcnf: refused " << name << ": " << value.dump() << " is not a JSON string\n";
      refused = true;
    } else {
      // JSON is UTF-8 whatever --raw says.
      incoming.push_back(Convert(*slot, value.get<std::string>(), /*raw=*/false));
    }
  }
  if (refused) return kKmcnfFailed;
  return ApplyAll(run, incoming, options);
}

int Check(Run& run) {
  std::string bytes;
  if (!ReadWhole(run, run.path, bytes)) return kKmcnfFailed;
  const std::vector<FileProblem> problems = CheckSettingsFile(bytes);
  for (const FileProblem& problem : problems) {
    run.out << run.path;
    if (problem.line > 0) run.out << ':' << problem.line;
    run.out << ": ";
    if (problem.slot > 0) {
      run.out << "slot " << problem.slot << " " << SlotAt(problem.slot).name << ": ";
    }
    run.out << Utf8FromCp437(problem.text) << '\n';
  }
  return problems.empty() ? kKmcnfDone : kKmcnfFailed;
}

int Diff(Run& run, const Options& options) {
  // As diff(1): 0 alike, 1 different, 2 when the files cannot be compared.
  constexpr int kTrouble = 2;
  SettingsDocument mine;
  SettingsDocument other;
  if (!ReadSigned(run, run.path, mine) || !ReadSigned(run, options.other, other)) return kTrouble;
  bool differ = false;
  for (const SlotInfo& info : Slots()) {
    if (mine.values[info.slot] == other.values[info.slot]) continue;
    differ = true;
    run.out << info.name << ": " << Shown(run, mine.values[info.slot]) << " -> "
            << Shown(run, other.values[info.slot]) << '\n';
  }
  return differ ? kKmcnfFailed : kKmcnfDone;
}

int Defaults(Run& run, const Options& options) {
  if (!options.force && run.files.Exists(run.path)) {
    run.err << "kmcnf: " << run.path << " exists; --force replaces it with the factory defaults\n";
    return kKmcnfFailed;
  }
  if (!Lock(run, options.wait_seconds)) return kKmcnfFailed;
  SettingsTable table;
  ApplyFactoryDefaults(table);
  std::string reason;
  if (!run.files.Replace(run.path, FormatSettings(table), reason)) {
    run.err << "kmcnf: " << run.path << ": not written: " << reason << "\n";
    return kKmcnfFailed;
  }
  return kKmcnfDone;
}

void AddWait(CLI::App* command, Options& options) {
  command
      ->add_option("--wait", options.wait_seconds,
                   "While kmconfig edits the settings, wait up to this long for it")
      ->type_name("SECONDS")
      ->check([](const std::string& text) {
        return CLI::NonNegativeNumber(text).empty() ? std::string()
                                                    : "--wait takes a number of seconds";
      });
}

}  // namespace

int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files) {
  Run run{in, out, err, files};
  Options options;
  CLI::App app{"kmcnf - read, check and change the KOVA-MAXI settings file from scripts", "kmcnf"};
  app.footer(kFooter);
  app.set_version_flag("--version",
                       std::string("kmcnf ") + kProgramVersion + " (KOVA-MAXI 2.8 settings)");
  app.add_option("-f,--file", run.path, "The settings file (default: KM.CNF here)")
      ->type_name("FILE");
  app.add_flag("--raw", run.raw, "Values as the file's code page 437 bytes, not UTF-8");
  app.require_subcommand(1);

  CLI::App* names = app.add_subcommand("names", "List every setting: slot, name, meaning, form");
  CLI::App* show = app.add_subcommand("show", "Show every setting as name = value");
  show->add_flag("--json", options.json, "One JSON object of names and values instead");
  CLI::App* get = app.add_subcommand("get", "Print one setting's value");
  get->add_option("setting", options.setting, "Its name or slot number")
      ->type_name("NAME|SLOT")
      ->required();
  CLI::App* set = app.add_subcommand("set", "Change settings, all or nothing");
  set->add_option("pairs", options.pairs, "The settings and their new values")
      ->type_name("NAME=VALUE")
      ->required()
      ->expected(-1);
  set->add_flag("--dry-run", options.dry_run, "Print what would change and write nothing");
  AddWait(set, options);
  CLI::App* import =
      app.add_subcommand("import", "Change settings from a JSON object, all or nothing");
  import->add_option("json", options.input, "The JSON file, - for standard input")
      ->type_name("FILE.json")
      ->required();
  import->add_flag("--dry-run", options.dry_run, "Print what would change and write nothing");
  AddWait(import, options);
  CLI::App* check = app.add_subcommand("check", "Check the file's form and every value");
  CLI::App* diff = app.add_subcommand("diff", "List the settings whose values differ from OTHER's");
  diff->add_option("other", options.other, "The other settings file")
      ->type_name("OTHER")
      ->required();
  CLI::App* defaults = app.add_subcommand("defaults", "Write a file of the factory defaults");
  defaults->add_flag("--force", options.force, "Replace a file that is there");
  AddWait(defaults, options);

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
    // A word where the command belongs says more than "a subcommand is required".
    const std::vector<std::string> left = app.remaining();
    if (app.get_subcommands().empty() && !left.empty()) {
      err << "kmcnf: no command '" << left.front()
          << "' (names, show, get, set, import, check, diff, defaults)\n"
          << kUsage;
    } else {
      err << "kmcnf: " << e.what() << "\n" << kUsage;
    }
    return kKmcnfUsage;
  }

  if (names->parsed()) return Names(run);
  if (show->parsed()) return Show(run, options);
  if (get->parsed()) return Get(run, options);
  if (set->parsed()) return Set(run, options);
  if (import->parsed()) return Import(run, options);
  if (check->parsed()) return Check(run);
  if (diff->parsed()) return Diff(run, options);
  if (defaults->parsed()) return Defaults(run, options);
  return kKmcnfUsage;
}

}  // namespace km
