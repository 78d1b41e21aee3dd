/*
 * Turns an argument list into one call of a command's procedure, or into a usage error or help
 * text. RunKmcnf cuts the list at the first "--", lets CLI11 parse the part before it into one
 * Options, and has TakeOperands add the part after it before the procedure runs. kCommandTable
 * ties each command's name to the function that declares its options, the procedure and the list
 * for its arguments. Parse errors pass through ParseErrorText to be reworded, and UsageError then
 * reports them. The --json flag is looked up before the parse, so even a line that cannot be
 * parsed gets its error as JSON.
 */
#include "kmcnf/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "kmcnf/change_commands.h"
#include "kmcnf/change_report.h"
#include "kmcnf/history_command.h"
#include "kmcnf/reading_commands.h"
#include "settings/settings_file.h"
#include "settings/slot_map.h"
#include "text/control_characters.h"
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
-f FILE and --raw may also follow the command; -- ends the options.

set, import and defaults write the file crash-safely, keeping its owner, group
and mode. They wait up to 10 s for another change of the same settings, and
refuse while kmconfig edits them (--wait SECONDS waits for kmconfig too).
Each change they save is recorded in the system journal (--reason TEXT with
it), where history reads it back.

Exit status: 0 done; 1 a value refused, the file missing, unreadable or not a
settings file, held, problems found (check) or files that differ (diff);
2 a usage error; 3 with --exit-code, a change made (or with --dry-run, one
that would be).)";
}

void AddWait(CLI::App& command, Options& options) {
  command
      .add_option("--wait", options.wait_seconds,
                  "While kmconfig edits the settings, wait up to this long for it")
      ->type_name("SECONDS")
      ->check([](const std::string& text) {
        // The check returns an empty string for a good value and the message for a bad one, as
        // CLI11 expects of it. Infinity would pass the comparison with 0, so isfinite is needed to
        // refuse it; "soon" already fails the conversion.
        double seconds = 0;
        const bool number = CLI::detail::lexical_cast(text, seconds);
        return number && std::isfinite(seconds) && seconds >= 0
                   ? std::string()
                   : "a number of seconds, 0 or more, not '" + EscapeControlCharacters(text) + "'";
      });
}

// Shared by set, import and defaults, so an option added here appears in all three and must be
// honoured by each of them.
void AddChangeOptions(CLI::App& command, Options& options) {
  command.add_flag("--dry-run", options.dry_run, "Report what would change and write nothing");
  command.add_flag("--json", options.json, "Report on standard output as one JSON object");
  command.add_flag("--exit-code", options.exit_code,
                   "Exit with 3 when something changed (with --dry-run: would change)");
  command.add_flag("--backup", options.backup,
                   "Keep the old file beside the new one, as NAME.PID.DATE@TIME~");
  AddWait(command, options);
  command.add_option("--reason", options.reason, "Recorded in the journal with the change")
      ->type_name("TEXT");
}

// Where set and import start from when the file is not a settings file.
void AddStartOptions(CLI::App& command, Options& options) {
  command.add_flag("--create", options.create, "Take a missing file as the factory defaults");
  command.add_flag("--force", options.force,
                   "Take a file that is not a settings file as the factory defaults");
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
  // expected(1) is also the limit that TakeOperands reads for arguments after "--". The argument
  // is not marked as required, so a bare "kmcnf get" parses and leaves the list empty for the
  // command itself to deal with.
  get.add_option("setting", options.setting, "Its name or slot number")
      ->type_name("NAME|SLOT")
      ->expected(1);
}

void SetOptions(CLI::App& set, Options& options) {
  // Without expected(), an option bound to a vector takes as many values as are given, which is
  // what lets set change several settings at once.
  set.add_option("changes", options.pairs, "The settings and their new values")
      ->type_name("NAME=VALUE");
  AddChangeOptions(set, options);
  AddStartOptions(set, options);
}

void ImportOptions(CLI::App& import, Options& options) {
  import.add_option("json", options.input, "The JSON file, - for standard input")
      ->type_name("FILE.json")
      ->expected(1);
  AddChangeOptions(import, options);
  AddStartOptions(import, options);
}

void DiffOptions(CLI::App& diff, Options& options) {
  diff.add_option("other", options.other, "The other settings file")
      ->type_name("OTHER")
      ->expected(1);
}

void DefaultsOptions(CLI::App& defaults, Options& options) {
  // This fills the same field as the --force of set and import, but here it means replacing a file
  // that is there. The two meanings never meet, because defaults does not call AddStartOptions.
  defaults.add_flag("--force", options.force, "Replace a file that is there");
  AddChangeOptions(defaults, options);
}

void HistoryOptions(CLI::App& history, Options& options) {
  history.add_option("settings", options.names, "Only the changes of these settings")
      ->type_name("NAME|SLOT");
  history.add_flag("--json", options.json, "One JSON object with the list instead");
  history
      .add_option("--since", options.since,
                  "Only what was recorded from then on: 2024-05-01, 2024-05-01 14:30, today, "
                  "yesterday")
      ->type_name("WHEN");
  history
      .add_option("-D,--directory", options.journal_directory,
                  "Read the journal files in this folder instead of this machine's journal")
      ->type_name("DIR");
}

// One row of the command table. add_options binds CLI11 to the fields of an Options, and procedure
// later reads the same object, so a new command needs both to agree on the fields they use.
struct Command {
  const char* name;
  const char* help;
  void (*add_options)(CLI::App& command, Options& options);
  int (*procedure)(const Invocation& invocation, const Options& options);
  // Where its arguments go (those after "--" too); none when it takes none.
  std::vector<std::string> Options::*arguments;
};

// kmcnf's commands, in the order --help lists them.
constexpr Command kCommandTable[] = {
    {"names", "List every setting: slot, name, meaning, form", NoOptions, Names, nullptr},
    {"show", "Show every setting as name = value", ShowOptions, Show, nullptr},
    {"get", "Print one setting's value", GetOptions, Get, &Options::setting},
    {"set", "Change settings, all or nothing", SetOptions, Set, &Options::pairs},
    {"import", "Change settings from a JSON object, all or nothing", ImportOptions, Import,
     &Options::input},
    {"check", "Check the file's form and every value", NoOptions, Check, nullptr},
    {"diff", "List the settings whose values differ from OTHER's", DiffOptions, Diff,
     &Options::other},
    {"defaults", "Write a file of the factory defaults", DefaultsOptions, Defaults, nullptr},
    {"history", "List the recorded changes of the file, oldest first", HistoryOptions, History,
     &Options::names},
};

// Gives the command the arguments that followed "--", whatever they look
// like; false, with the usage error told, when it takes none or no more.
bool TakeOperands(const Invocation& invocation, const Command& command, CLI::App& parsed,
                  Options& options, const std::vector<std::string>& operands) {
  if (operands.empty()) return true;
  const std::string name = command.name;
  // A positional is an option declared without dashes, such as "setting" or "changes". No command
  // here declares more than one, so taking the first is enough.
  const std::vector<CLI::Option*> positionals =
      parsed.get_options([](const CLI::Option* option) { return option->get_positional(); });
  if (command.arguments == nullptr || positionals.empty()) {
    (void)UsageError(invocation, name + " takes no " + Quoted(operands.front()) + " (kmcnf " +
                                     name + " --help says what it takes)");
    return false;
  }
  // This is the list the parse has already filled with the arguments before "--".
  std::vector<std::string>& arguments = options.*command.arguments;
  const CLI::Option& positional = *positionals.front();
  // Arguments on both sides of "--" count together: "get copies -- tax-rate" has 1 + 1, over the
  // limit of 1, and is refused as "get takes one NAME|SLOT, not more".
  if (arguments.size() + operands.size() >
      static_cast<size_t>(positional.get_items_expected_max())) {
    (void)UsageError(invocation, name + " takes one " + positional.get_type_name() + ", not more");
    return false;
  }
  // Added at the end, so the arguments keep the order in which they were typed.
  arguments.insert(arguments.end(), operands.begin(), operands.end());
  return true;
}

// The one command the arguments name, where they name exactly one and ask
// for no help: building a command's options is most of what kmcnf does
// before a command runs, so only that command is built. Nothing where every
// command must be there to be listed, told apart or refused.
const Command* OnlyCommandNamed(std::vector<std::string>::const_iterator begin,
                                std::vector<std::string>::const_iterator end) {
  const Command* named = nullptr;
  for (auto arg = begin; arg != end; ++arg) {
    // Help and version requests build every command, wherever in the line they stand.
    if (*arg == "-h" || *arg == "--help" || *arg == "--version") return nullptr;
    for (const Command& command : kCommandTable) {
      if (*arg != command.name) continue;
      // Two different command names leave it open which one is the command: in "-f show check" the
      // first is a file name. CLI11 has to decide that with all the commands built. The same name
      // twice is no such doubt.
      if (named != nullptr && named != &command) return nullptr;
      named = &command;
    }
  }
  // Still null when no argument is a command's name, so an unknown command is parsed against the
  // full set.
  return named;
}

// "names, show, ...": the commands for a message.
std::string CommandList() {
  // Taken from the table, not from the CLI11 app, which may have been built with a single command.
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
  // Called without arguments, this gives only the subcommands met in the parse, not all that were
  // added.
  const std::vector<CLI::App*> commands = app.get_subcommands();
  // What a command does not take falls through to kmcnf itself.
  std::vector<std::string> left = app.remaining();
  for (CLI::App* command : commands) {
    // The app's own leftovers come first; a command's are looked at only when the app has none.
    if (left.empty()) left = command->remaining();
  }
  if (!left.empty()) {
    // With no command met, the first leftover is taken for a mistyped one: "frobnicate" gives "no
    // command 'frobnicate'" and the list.
    if (commands.empty()) return "no command " + Quoted(left.front()) + " (" + CommandList() + ")";
    const std::string& name = commands.front()->get_name();
    // A leading dash tells an unknown option from a surplus argument, so "show --yaml" is pointed
    // to the list of show's options.
    if (left.front().starts_with('-')) {
      return "unknown option " + Quoted(left.front()) + " (kmcnf " + name + " --help lists them)";
    }
    return name + " takes no " + Quoted(left.front()) + " (kmcnf " + name +
           " --help says what it takes)";
  }
  // This has to stay ahead of the lines below, which use commands.front() and need at least one
  // command.
  if (commands.empty()) return "a command is needed: " + CommandList();
  // "--file: 1 required FILE missing", "setting: ...": an option without its
  // value, or an argument given twice.
  const size_t colon = text.find(": ");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && colon != std::string::npos) {
    const std::string name = text.substr(0, colon);
    if (name.starts_with('-')) return name + " needs a value";
    // The text names the argument by its internal name, such as "setting"; the lookup finds the
    // type name the help shows, here NAME|SLOT. If the lookup finds nothing, the internal name is
    // used.
    const CLI::Option* argument = commands.front()->get_option_no_throw(name);
    return commands.front()->get_name() + " takes one " +
           (argument != nullptr ? argument->get_type_name() : name) + ", not more";
  }
  // Other errors keep their text, among them a --wait value refused by its check, whose message is
  // already in kmcnf's words.
  return text;
}

}  // namespace

int UsageError(const Invocation& invocation, const std::string& message) {
  // The message comes before the usage line, so the first line on standard error says what is
  // wrong.
  invocation.ToStderr(message);
  invocation.err << kUsage;
  if (invocation.json) {
    invocation.out << ErrorReportJson("", ChangeError::kUsage, message) << '\n';
  }
  return kKmcnfUsage;
}

int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files, Journal& journal) {
  Invocation invocation{in, out, err, files, journal};
  // "--" ends the options: what follows is the command's arguments, however
  // it looks (CLI11 would hand a "-f" there back to kmcnf's own options).
  const auto options_end = std::find(args.begin(), args.end(), "--");
  // Without "--" both ends are args.end() and the list is empty. Only the first "--" counts; a
  // second one is an argument like any other.
  const std::vector<std::string> operands(options_end == args.end() ? args.end() : options_end + 1,
                                          args.end());
  // Searched by hand because UsageError needs it when the parse fails, also for a command that has
  // no --json of its own. The search stops at "--", so a "--json" after it asks for nothing.
  invocation.json = std::find(args.begin(), options_end, "--json") != options_end;
  Options options;
  CLI::App app{"kmcnf - read, check and change the KOVA-MAXI settings file from scripts", "kmcnf"};
  app.footer(Footer());
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
  app.get_formatter()->label("Positionals", "Arguments");
  app.set_version_flag("--version",
                       std::string("kmcnf ") + kProgramVersion + " (KOVA-MAXI 2.8 settings)");
  // Kept so that count() can tell a path given with -f from the default. With -f given twice, the
  // last one holds.
  const CLI::Option* file =
      app.add_option("-f,--file", invocation.path, "The settings file (default: KM.CNF here)")
          ->type_name("FILE")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--raw", invocation.raw, "Values as the file's code page 437 bytes, not UTF-8");
  app.require_subcommand(1);
  // -f and --raw after the command too: the commands hand them on.
  app.fallthrough();

  // Runs parallel to kCommandTable, with a null for each command not built, so that one index
  // serves both when the command is run.
  std::vector<CLI::App*> commands;
  const Command* only = OnlyCommandNamed(args.begin(), options_end);
  for (const Command& command : kCommandTable) {
    if (only != nullptr && &command != only) {
      commands.push_back(nullptr);
      continue;
    }
    CLI::App* added = app.add_subcommand(command.name, command.help);
    added->group("Commands");
    command.add_options(*added, options);
    commands.push_back(added);
  }

  // CLI11 takes the first entry as the program's name and skips it. The other pointers lead into
  // args, which outlives the parse.
  std::vector<const char*> argv = {"kmcnf"};
  for (auto arg = args.begin(); arg != options_end; ++arg) argv.push_back(arg->c_str());
  try {
    // The help and version requests are thrown as kinds of ParseError too, so their handlers must
    // come before the general one or they would end as usage errors.
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    return UsageError(invocation, ParseErrorText(e, app));
  }

  // -f names the settings file, never its folder: KM.CNF in it is not
  // guessed at.
  if (file->count() > 0 && !invocation.path.ends_with('/')) {
    invocation.place = files.PlaceOf(invocation.path);
  }
  if (file->count() > 0 &&
      (invocation.path.ends_with('/') || invocation.place == SettingsFiles::Place::kFolder)) {
    const std::string& folder = invocation.path;
    // Adds the slash only where it is missing: "shop" and "shop/" suggest the same path.
    const std::string in_it =
        folder + (folder.ends_with('/') ? "" : "/") + std::string(kSettingsFileName);
    return UsageError(invocation, "-f " + Quoted(folder) +
                                      " names a folder; -f names the settings file (-f " +
                                      Quoted(in_it) + " for the one in it)");
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i] == nullptr || !commands[i]->parsed()) continue;
    // Comes after the parse, whose arguments count towards the limit, and before the procedure,
    // which reads the completed list. On failure the error has already been told, so only the
    // status is returned.
    if (!TakeOperands(invocation, kCommandTable[i], *commands[i], options, operands)) {
      return kKmcnfUsage;
    }
    return kCommandTable[i].procedure(invocation, options);
  }
  // The parse demands one command, so a line without any is normally refused before this point.
  return UsageError(invocation, "a command is needed: " + CommandList());
}

}  // namespace km
